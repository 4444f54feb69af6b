/*
 * Declares the UTF-16 text type and its operators. It wraps a std::u16string, converts implicitly
 * from wide and UTF-8 text and back to a const char16_t*, and uses int for lengths and positions.
 * The Format templates turn string objects into plain pointers before they call the variadic Raw
 * forms. Direct writing goes through GetBuffer, then ReleaseBuffer, with no other change to the
 * text in between.
 */
#pragma once

#include <compare>
#include <cstdarg>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/format_args.h"

// Wide text of the program: UTF-16 code units, a value type.
class CString {
public:
    CString() = default;
    CString(const char16_t* text);
    CString(const char16_t* text, int length);
    CString(char16_t ch, int repeat = 1);
    // Takes its argument by value and moves it in, so a temporary string is not copied again.
    CString(std::u16string text) : m_str(std::move(text)) {}
    CString(std::u16string_view text) : m_str(text) {}
    // Decodes UTF-8, so bytes in another code page must be converted before they come here.
    CString(const char* utf8);

    CString& operator=(const char16_t* text);
    CString& operator=(const char* utf8);
    CString& operator=(char16_t ch);

    // The cast limits a text to what an int can count.
    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    // Index GetLength() reads the terminating 0; beyond it throws.
    char16_t GetAt(int index) const;
    // Returns a value, not a reference, so writing a unit takes SetAt.
    char16_t operator[](int index) const { return GetAt(index); }
    void SetAt(int index, char16_t ch);

    const char16_t* GetString() const { return m_str.c_str(); }
    // The pointer is never null, so a CString used as a condition is true even when empty; IsEmpty
    // is the test. It lasts only until the text changes, and a callee given just the pointer sees
    // the text end at its first 0.
    operator const char16_t*() const { return m_str.c_str(); }
    const std::u16string& Str() const { return m_str; }
    // Carries the length, so embedded zeros survive, but it must not outlive or span a change of
    // this string.
    std::u16string_view View() const { return m_str; }

    // Room for at least minLength units; ReleaseBuffer(-1) cuts at the first 0.
    char16_t* GetBuffer(int minLength = 0);
    char16_t* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    CString& operator+=(const CString& text);
    CString& operator+=(const char16_t* text);
    CString& operator+=(const char* utf8);
    CString& operator+=(char16_t ch);
    // The text must hold at least length units, and zeros among them are copied; a negative length
    // appends nothing.
    void Append(const char16_t* text, int length) { m_str.append(text, static_cast<size_t>(length > 0 ? length : 0)); }
    void AppendChar(char16_t ch) { m_str.push_back(ch); }

    int Compare(const char16_t* text) const;
    int CompareNoCase(const char16_t* text) const;

    // printf rules; %s and %c take char16_t texts, %hs and %S take UTF-8 char*.
    // A CString or std::u16string argument is passed as its text.
    template <class... Args>
    void Format(const char16_t* format, const Args&... args) { FormatRaw(format, FormatVarArg<CString, std::u16string>(args)...); }
    template <class... Args>
    void AppendFormat(const char16_t* format, const Args&... args) { AppendFormatRaw(format, FormatVarArg<CString, std::u16string>(args)...); }
    // Variadic arguments get no conversion to a pointer, so a CString passed here directly has to
    // be given as GetString(). Format and AppendFormat do this through FormatVarArg.
    void FormatRaw(const char16_t* format, ...);
    void AppendFormatRaw(const char16_t* format, ...);
    void FormatV(const char16_t* format, va_list args);
    void AppendFormatV(const char16_t* format, va_list args);

    // White space, one character, or any of a set.
    CString& Trim();
    CString& Trim(char16_t ch);
    CString& Trim(const char16_t* set);
    CString& TrimLeft();
    CString& TrimLeft(char16_t ch);
    CString& TrimLeft(const char16_t* set);
    CString& TrimRight();
    CString& TrimRight(char16_t ch);
    CString& TrimRight(const char16_t* set);

    // A start or result is an index in UTF-16 units.
    int Find(char16_t ch, int start = 0) const;
    int Find(const char16_t* sub, int start = 0) const;
    int ReverseFind(char16_t ch) const;
    int FindOneOf(const char16_t* set) const;

    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString SpanIncluding(const char16_t* set) const;
    CString SpanExcluding(const char16_t* set) const;
    // Next token after start, split at any of delims; start becomes -1 at the end.
    CString Tokenize(const char16_t* delims, int& start) const;

    CString& MakeLower();
    CString& MakeUpper();

    int Replace(char16_t oldCh, char16_t newCh);
    int Replace(const char16_t* oldText, const char16_t* newText);
    int Remove(char16_t ch);
    // Both Insert forms and Delete return the new length, whereas Replace and Remove return int
    // counts of their own.
    int Insert(int index, char16_t ch);
    int Insert(int index, const char16_t* text);
    int Delete(int index, int count = 1);

    std::string ToUtf8() const;
    static CString FromUtf8(std::string_view utf8);

    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, const char16_t* b) { return a.Compare(b) == 0; }
    // Decodes the UTF-8 text into a temporary CString for each comparison.
    friend bool operator==(const CString& a, const char* utf8) { return a == CString(utf8); }
    // The relational operators <, <=, > and >= derive from these two; order is by unit value and
    // respects case.
    friend std::strong_ordering operator<=>(const CString& a, const CString& b) { return a.m_str <=> b.m_str; }
    friend std::strong_ordering operator<=>(const CString& a, const char16_t* b) { return a.Compare(b) <=> 0; }

private:
    std::u16string m_str;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, const char16_t* b);
CString operator+(const char16_t* a, const CString& b);
// As CString converts to a pointer, this exact match is what keeps text + u'x' from competing with
// pointer arithmetic. An integer converts as well: text + 65 appends u'A'.
CString operator+(const CString& a, char16_t b);
CString operator+(char16_t a, const CString& b);
CString operator+(const CString& a, const char* utf8);
CString operator+(const char* utf8, const CString& b);

// Writes the text as UTF-8 (logs, test failure messages).
std::ostream& operator<<(std::ostream& os, const CString& s);

// Lets CString be a key in unordered containers. It hashes the same units that operator==
// compares, so equal texts hash alike.
template <>
struct std::hash<CString> {
    size_t operator()(const CString& s) const noexcept { return std::hash<std::u16string>()(s.Str()); }
};
