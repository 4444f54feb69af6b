/*
 * Implements the UTF-16 text type over one std::u16string. Pointer arguments become views through
 * ViewOf, and searching, trimming and replacing go to the string_ops helpers, which CStringA uses
 * too; this side supplies the white space and case rules. Narrow char* input is decoded from UTF-8
 * on the way in. Trimming and case changes edit the text in place and return the string itself for
 * chaining, while Mid, Left, Right, the spans and Tokenize return new strings. Positions and
 * lengths count UTF-16 units, so a character stored as a surrogate pair takes two.
 */
#include "platform/core/CString.h"

#include "platform/core/codepage.h"
#include "platform/core/string_ops.h"

#include <algorithm>
#include <ostream>

using string_ops::ViewOf;

namespace {

// White space as the wide-character classification of a UTF-8 locale sees it.
bool IsWhite(char16_t c)
{
    // The no-break spaces 0xA0, 0x2007 and 0x202F are not in the list, so trimming keeps them; the
    // ideographic space 0x3000 is trimmed.
    return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0x85 || c == 0x1680 || (c >= 0x2000 && c <= 0x2006)
        || (c >= 0x2008 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x205F || c == 0x3000;
}

// Case mapping of ASCII, Latin-1, Greek and Cyrillic letters; the rest
// (CJK above all) has no case.
char16_t ToLower(char16_t c)
{
    // Capitals lie 0x20 below their small letters in these ranges: 0xC4 becomes 0xE4. 0xD7 is the
    // multiplication sign, not a letter, so it stays.
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x410 && c <= 0x42F))
        return static_cast<char16_t>(c + 0x20);
    // 0x3A2 is an unassigned gap among the Greek capitals.
    if ((c >= 0x391 && c <= 0x3AB && c != 0x3A2))
        return static_cast<char16_t>(c + 0x20);
    // This Cyrillic row lies 0x50 below its small letters: 0x401 becomes 0x451.
    if (c >= 0x400 && c <= 0x40F)
        return static_cast<char16_t>(c + 0x50);
    return c;
}

char16_t ToUpper(char16_t c)
{
    // 0xF7 is the division sign; 0xFF stays too, because its capital lies outside Latin-1.
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x430 && c <= 0x44F))
        return static_cast<char16_t>(c - 0x20);
    // The final sigma 0x3C2 is kept, since subtracting 0x20 would give the unassigned 0x3A2.
    if ((c >= 0x3B1 && c <= 0x3CB && c != 0x3C2))
        return static_cast<char16_t>(c - 0x20);
    if (c >= 0x450 && c <= 0x45F)
        return static_cast<char16_t>(c - 0x50);
    return c;
}

} // namespace

CString::CString(const char16_t* text) : m_str(ViewOf(text)) {}

CString::CString(const char16_t* text, int length)
{
    // Takes exactly length units, zeros included; a null text or a length of 0 or less gives an
    // empty string.
    if (text != nullptr && length > 0)
        m_str.assign(text, static_cast<size_t>(length));
}

CString::CString(char16_t ch, int repeat) : m_str(static_cast<size_t>(repeat > 0 ? repeat : 0), ch) {}

CString::CString(const char* utf8) : m_str(Utf8ToUtf16(utf8 != nullptr ? utf8 : "")) {}

CString& CString::operator=(const char16_t* text)
{
    m_str = ViewOf(text);
    return *this;
}

CString& CString::operator=(const char* utf8)
{
    m_str = Utf8ToUtf16(utf8 != nullptr ? utf8 : "");
    return *this;
}

CString& CString::operator=(char16_t ch)
{
    m_str.assign(1, ch);
    return *this;
}

char16_t CString::GetAt(int index) const
{
    return string_ops::UnitAt(m_str, index);
}

void CString::SetAt(int index, char16_t ch)
{
    string_ops::SetUnitAt(m_str, index, ch);
}

char16_t* CString::GetBuffer(int minLength)
{
    // Growing also raises GetLength(), the added units being 0, so the caller has to finish with
    // ReleaseBuffer to set the real length. A smaller minLength cuts nothing.
    if (minLength > GetLength())
        m_str.resize(static_cast<size_t>(minLength));
    return m_str.data();
}

char16_t* CString::GetBufferSetLength(int length)
{
    // Unlike GetBuffer this also shortens: the text is cut, or padded with 0 units, to exactly
    // length.
    m_str.resize(static_cast<size_t>(length > 0 ? length : 0));
    return m_str.data();
}

void CString::ReleaseBuffer(int newLength)
{
    string_ops::ReleaseBuffer(m_str, newLength);
}

CString& CString::operator+=(const CString& text)
{
    m_str += text.m_str;
    return *this;
}

CString& CString::operator+=(const char16_t* text)
{
    m_str += ViewOf(text);
    return *this;
}

CString& CString::operator+=(const char* utf8)
{
    m_str += Utf8ToUtf16(utf8 != nullptr ? utf8 : "");
    return *this;
}

CString& CString::operator+=(char16_t ch)
{
    m_str += ch;
    return *this;
}

int CString::Compare(const char16_t* text) const
{
    // Ordered by unit value without any locale, so u"Z" comes before u"a".
    return string_ops::Sign(std::u16string_view(m_str).compare(ViewOf(text)));
}

int CString::CompareNoCase(const char16_t* text) const
{
    // Only letters that ToLower maps are matched across case; others must be equal unit for unit.
    return string_ops::CompareNoCase(std::u16string_view(m_str), ViewOf(text), ToLower);
}

CString& CString::Trim()
{
    // Trimming the tail first leaves the left trim less text to move; the result is the same in
    // either order.
    return TrimRight().TrimLeft();
}

CString& CString::Trim(char16_t ch)
{
    return TrimRight(ch).TrimLeft(ch);
}

CString& CString::Trim(const char16_t* set)
{
    return TrimRight(set).TrimLeft(set);
}

CString& CString::TrimLeft()
{
    string_ops::TrimLeftWhite(m_str, IsWhite);
    return *this;
}

CString& CString::TrimLeft(char16_t ch)
{
    string_ops::TrimLeftOf(m_str, ch);
    return *this;
}

CString& CString::TrimLeft(const char16_t* set)
{
    string_ops::TrimLeftOf(m_str, ViewOf(set));
    return *this;
}

CString& CString::TrimRight()
{
    string_ops::TrimRightWhite(m_str, IsWhite);
    return *this;
}

CString& CString::TrimRight(char16_t ch)
{
    string_ops::TrimRightOf(m_str, ch);
    return *this;
}

CString& CString::TrimRight(const char16_t* set)
{
    string_ops::TrimRightOf(m_str, ViewOf(set));
    return *this;
}

int CString::Find(char16_t ch, int start) const
{
    return string_ops::Find(m_str, ch, start);
}

int CString::Find(const char16_t* sub, int start) const
{
    return string_ops::Find(m_str, ViewOf(sub), start);
}

int CString::ReverseFind(char16_t ch) const
{
    return string_ops::Index(m_str.rfind(ch));
}

int CString::FindOneOf(const char16_t* set) const
{
    const std::u16string_view chars = ViewOf(set);
    // An empty set can match nothing, so it is answered without a search.
    return chars.empty() ? -1 : string_ops::Index(m_str.find_first_of(chars));
}

CString CString::Mid(int first) const
{
    // The full length serves as a count that is large enough for any first from 0 up.
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const
{
    return CString(string_ops::Mid(m_str, first, count));
}

CString CString::Left(int count) const
{
    return Mid(0, count);
}

CString CString::Right(int count) const
{
    // The clamp keeps the start from going negative: Right(5) of a 3-unit text becomes Mid(0, 3),
    // the whole text.
    count = std::clamp(count, 0, GetLength());
    return Mid(GetLength() - count, count);
}

CString CString::SpanIncluding(const char16_t* set) const
{
    // If every unit is in the set, n is npos and substr returns the whole text. An empty set gives
    // an empty result.
    const size_t n = m_str.find_first_not_of(ViewOf(set));
    return CString(m_str.substr(0, n));
}

CString CString::SpanExcluding(const char16_t* set) const
{
    // With no unit of the set found, n is npos and the whole text is returned; an empty set does
    // the same.
    const size_t n = m_str.find_first_of(ViewOf(set));
    return CString(m_str.substr(0, n));
}

CString CString::Tokenize(const char16_t* delims, int& start) const
{
    const std::u16string_view set = ViewOf(delims);
    // The last token leaves start at the length, not at -1, so it is the following call that ends
    // up here. Loops must therefore test start after each call, before using the returned text.
    if (start < 0 || start >= GetLength()) {
        start = -1;
        return CString();
    }
    // Leading delimiters are skipped, so there are no empty tokens between adjacent ones. An empty
    // set makes the rest of the text one token.
    const size_t from = set.empty() ? static_cast<size_t>(start) : m_str.find_first_not_of(set, static_cast<size_t>(start));
    if (from == std::u16string::npos) {
        start = -1;
        return CString();
    }
    size_t to = set.empty() ? m_str.size() : m_str.find_first_of(set, from);
    if (to == std::u16string::npos)
        to = m_str.size();
    // Steps over the delimiter but not past the end. With u"a,b" split at a comma, the first call
    // returns "a" and sets start to 2, the second returns "b" and sets it to 3, and the third sets
    // it to -1.
    start = static_cast<int>(std::min(to + 1, m_str.size()));
    return CString(m_str.substr(from, to - from));
}

CString& CString::MakeLower()
{
    for (char16_t& c : m_str)
        c = ToLower(c);
    return *this;
}

CString& CString::MakeUpper()
{
    for (char16_t& c : m_str)
        c = ToUpper(c);
    return *this;
}

int CString::Replace(char16_t oldCh, char16_t newCh)
{
    return string_ops::ReplaceUnit(m_str, oldCh, newCh);
}

int CString::Replace(const char16_t* oldText, const char16_t* newText)
{
    return string_ops::ReplaceText(m_str, ViewOf(oldText), ViewOf(newText));
}

int CString::Remove(char16_t ch)
{
    // std::remove moves the kept units to the front, and what lies behind end is the number
    // removed. It must be counted before erase: removing u'a' from u"banana" leaves u"bnn" and
    // returns 3.
    const auto end = std::remove(m_str.begin(), m_str.end(), ch);
    const int count = static_cast<int>(m_str.end() - end);
    m_str.erase(end, m_str.end());
    return count;
}

int CString::Insert(int index, char16_t ch)
{
    // An index out of range inserts at the nearer end instead of throwing.
    index = std::clamp(index, 0, GetLength());
    m_str.insert(static_cast<size_t>(index), 1, ch);
    return GetLength();
}

int CString::Insert(int index, const char16_t* text)
{
    index = std::clamp(index, 0, GetLength());
    m_str.insert(static_cast<size_t>(index), ViewOf(text));
    return GetLength();
}

int CString::Delete(int index, int count)
{
    // A negative index moves to 0 without reducing count: Delete(-2, 3) removes the first three
    // units. The test below keeps erase from throwing on an index past the end, and erase itself
    // limits count to what is left.
    index = std::max(index, 0);
    if (count > 0 && index < GetLength())
        m_str.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

std::string CString::ToUtf8() const
{
    return Utf16ToUtf8(m_str);
}

CString CString::FromUtf8(std::string_view utf8)
{
    return CString(Utf8ToUtf16(utf8));
}

CString operator+(const CString& a, const CString& b)
{
    return CString(a.Str() + b.Str());
}

CString operator+(const CString& a, const char16_t* b)
{
    CString out(a);
    out += b;
    return out;
}

CString operator+(const char16_t* a, const CString& b)
{
    CString out(a);
    out += b;
    return out;
}

CString operator+(const CString& a, char16_t b)
{
    CString out(a);
    out += b;
    return out;
}

CString operator+(char16_t a, const CString& b)
{
    CString out(a);
    out += b;
    return out;
}

CString operator+(const CString& a, const char* utf8)
{
    CString out(a);
    out += utf8;
    return out;
}

CString operator+(const char* utf8, const CString& b)
{
    CString out(utf8);
    out += b;
    return out;
}

std::ostream& operator<<(std::ostream& os, const CString& s)
{
    // Goes out as one std::string, so a stream width counts UTF-8 bytes, not characters.
    return os << s.ToUtf8();
}
