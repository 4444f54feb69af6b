/*
 * Formats doubles for display, reads numbers from typed and imported text, converts strings to GBK
 * buffers, splits paths and lists starting folders for browsing. Formatting runs through
 * FormatDouble and then drops trailing zeros; doubles headed for int end in SaturateToInt. The
 * import readers share a cursor that moves only on success, so SkipToChar and ParseNumberAnsi can
 * be chained over one text. The functions keep no state between calls.
 */
#include "geometry/text_utils.h"

#include "platform/core/CStringArray.h"
#include "platform/core/codepage.h"
#include "platform/core/numbers.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Drops trailing zeros while the character before is not the point.
CString WithoutTrailingZeros(const std::string& text)
{
    std::string s = text;
    // "2.5000" ends as "2.5" and "2.0000" as "2.0". The text must hold a decimal point, or "100"
    // would shrink to "1"; both callers ask for at least two decimals.
    while (s.size() > 1 && s.back() == '0' && s[s.size() - 2] != '.')
        s.pop_back();
    return CString(s.c_str());
}

// A double converted to int32 without the undefined cast of an out-of-range value.
int SaturateToInt(double value)
{
    // NaN fails both comparisons below and would reach the cast, so it is sorted out first.
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

bool IsSeparator(char16_t c)
{
    return c == u'\\' || c == u'/';
}

// The -1 for no separator is relied on: PathFileName adds 1 and so takes the whole path.
int LastSeparator(const CString& path)
{
    for (int i = path.GetLength() - 1; i >= 0; --i) {
        if (IsSeparator(path[i]))
            return i;
    }
    return -1;
}

// Copies the GBK form of text into buffer[0, size) with a terminator, whole
// characters only; returns min(size, converted length + 1).
int CopyGbk(const CString& text, char* buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return 0;
    const std::string gbk = Utf16ToGbk(std::u16string_view(text.GetString()));
    const size_t room = static_cast<size_t>(size) - 1;
    size_t n = 0;
    while (n < gbk.size()) {
        // A lead byte that is the last byte counts as one, so the copy never reads past the
        // converted text.
        const size_t len = IsGbkLeadByte(static_cast<unsigned char>(gbk[n])) && n + 1 < gbk.size() ? 2 : 1;
        if (n + len > room)
            break;
        n += len;
    }
    memcpy(buffer, gbk.data(), n);
    buffer[n] = '\0';
    // The result can exceed the bytes written when a character is cut: four GBK bytes in two pairs
    // with size 4 leave room for 3, so one pair and the terminator are stored, yet 4 is returned.
    return static_cast<int>(std::min(gbk.size() + 1, static_cast<size_t>(size)));
}

// The mount table writes a blank inside a path as \040, octal for 32. A backslash without three
// octal digits behind it is copied as it stands.
std::string UnescapeMountField(std::string_view field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string digits(field.substr(i + 1, 3));
            if (digits.find_first_not_of("01234567") == std::string::npos) {
                out.push_back(static_cast<char>(std::strtol(digits.c_str(), nullptr, 8)));
                // Together with the loop's own step this passes all four characters of the escape.
                i += 3;
                continue;
            }
        }
        out.push_back(field[i]);
    }
    return out;
}

CString WithSlash(const CString& folder)
{
    return !folder.IsEmpty() && folder[folder.GetLength() - 1] == u'/' ? folder : folder + u'/';
}

} // namespace

CString FormatNumber4(double value)
{
    return WithoutTrailingZeros(FormatDouble(value, 4));
}

CString FormatNumberPrec(int precision, double value)
{
    if (precision != 2 && precision != 3 && precision != 4 && precision != 6)
        return CString();
    return WithoutTrailingZeros(FormatDouble(value, precision));
}

int RoundHalfUpSaturated(double value)
{
    const double down = std::floor(value);
    // NaN and the infinities fail the comparison, pass through ceil unchanged and are settled by
    // SaturateToInt: 0, INT_MAX or INT_MIN.
    return SaturateToInt(value - down < 0.5 ? down : std::ceil(value));
}

double Truncate4(double value)
{
    // The sign picks the direction: -1.23456 becomes ceil(-12345.6) = -12345, hence -1.2345.
    return value >= 0 ? std::floor(value * 10000) / 10000 : std::ceil(value * 10000) / 10000;
}

double TextToDouble(const CString& text)
{
    return StrToDouble(text.View());
}

int TextToInt(const CString& text)
{
    // A plain cast of 1e10 or NaN was undefined; saturate instead.
    return SaturateToInt(TextToDouble(text));
}

bool IsNumberText(const CString& text)
{
    if (text.IsEmpty())
        return false;
    // Characters are tested, not their order: "1-2" passes too.
    for (char16_t c : text.Str()) {
        if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u'-'))
            return false;
    }
    return true;
}

bool IsIntegerText(const CString& text)
{
    if (text.IsEmpty())
        return false;
    for (char16_t c : text.Str()) {
        if (!((c >= u'0' && c <= u'9') || c == u'-'))
            return false;
    }
    return true;
}

CString TrimString(const CString& text)
{
    CString copy(text);
    copy.TrimRight();
    copy.TrimLeft();
    return copy;
}

void TrimSpacesAnsi(char* text)
{
    if (text == nullptr)
        return;
    size_t end = strlen(text);
    // The end is trimmed first, so a text of blanks only gives end 0 and start 0 and becomes
    // empty.
    while (end > 0 && text[end - 1] == ' ')
        --end;
    size_t start = 0;
    while (start < end && text[start] == ' ')
        ++start;
    // Source and target overlap, which memmove allows and memcpy does not.
    memmove(text, text + start, end - start);
    text[end - start] = '\0';
}

bool SkipToChar(char c, int& pos, const char* text)
{
    if (text == nullptr || pos < 0)
        return false;
    // The stop characters are tested before the match, so a search for ';' or a line feed always
    // fails.
    for (int i = pos; text[i] != '\0' && text[i] != '\n' && text[i] != ';'; ++i) {
        if (text[i] == c) {
            pos = i + 1;
            return true;
        }
    }
    return false;
}

bool ParseNumberAnsi(const char* text, int& pos, double& value)
{
    if (text == nullptr || pos < 0)
        return false;
    int i = pos;
    bool negative = false;
    for (;;) {
        while (text[i] == ' ')
            ++i;
        if (text[i] == '\0' || text[i] == '\n')
            return false;
        if (text[i] != '-' && text[i] != '+')
            break;
        // Signs and blanks may repeat and the last sign wins: "- +5" reads as 5.
        negative = text[i++] == '-';
    }

    // The digits go into 64 bits: in 32, "5000.123456" would read as
    // 705.156160. 19 digits always fit 64 bits; leading zeros do not count.
    constexpr int kMaxDigits = 19;
    uint64_t mantissa = 0;
    int digits = 0;
    int exponent = 0;
    bool anyDigit = false;
    bool point = false;
    for (;; ++i) {
        const char c = text[i];
        // A second point ends the number, so "1.2.3" gives 1.2 and leaves pos on the second point.
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            anyDigit = true;
            if (digits < kMaxDigits) {
                mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
                // Leading zeros leave the count at 0 but still lower the exponent: "0.05" gives
                // mantissa 5 and exponent -2.
                digits += mantissa != 0 ? 1 : 0;
                exponent -= point ? 1 : 0;
            } else if (!point) {
                // Whole digits past the limit only scale the result by ten; decimals past it are
                // dropped.
                ++exponent;
            }
        } else {
            break;
        }
    }
    // A lone "-" or "." ends here, before value and pos are touched.
    if (!anyDigit)
        return false;

    double result = static_cast<double>(mantissa);
    if (mantissa != 0) {
        // "12.345" is mantissa 12345 with exponent -3: one step of 0.01, then one of 0.1.
        for (; exponent <= -2; exponent += 2)
            result *= 0.01;
        if (exponent == -1)
            result *= 0.1;
        for (; exponent > 0; --exponent)
            result *= 10;
    }
    value = negative ? -result : result;
    pos = i;
    return true;
}

int WideToAnsi(const CString& text, char* buffer, int size)
{
    if (buffer != nullptr && size > 0)
        memset(buffer, 0, static_cast<size_t>(size));
    return CopyGbk(text, buffer, size);
}

int WideToAnsi2(const CString& text, int size, char* buffer)
{
    // The min keeps the clearing inside buffers shorter than four bytes.
    if (buffer != nullptr && size > 0)
        memset(buffer, 0, static_cast<size_t>(std::min(size, 4)));
    return CopyGbk(text, buffer, size);
}

std::unique_ptr<char[]> WideToAnsiNew(const CString& text)
{
    const std::string gbk = Utf16ToGbk(std::u16string_view(text.GetString()));
    auto out = std::make_unique<char[]>(gbk.size() + 1);
    memcpy(out.get(), gbk.c_str(), gbk.size() + 1);
    return out;
}

CString PathFileName(const CString& path)
{
    return path.Mid(LastSeparator(path) + 1);
}

CString PathFileName2(const CString& path)
{
    return PathFileName(path);
}

CString PathFolderPart(const CString& path)
{
    const int last = LastSeparator(path);
    return last < 0 ? CString() : path.Left(last);
}

CString PathExtension(const CString& name)
{
    return name.Mid(name.ReverseFind(u'.') + 1);
}

CString StripExtension(const CString& name)
{
    // The first point counts here but the last one in PathExtension: "a.tar.gz" gives "a" and
    // "gz".
    const int dot = name.Find(u'.');
    return dot <= 0 ? name : name.Left(dot);
}

bool IsValidFileName(const CString& name)
{
    return name.FindOneOf(u"/\\\":*?<>|\t") < 0;
}

bool ProbeFindFile(const CString& pattern)
{
    ListFolder(pattern.Left(259));
    return true;
}

std::vector<CString> RemovableMediaIn(std::string_view mountTable)
{
    std::vector<CString> found;
    std::istringstream lines{std::string(mountTable)};
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string device;
        std::string mountPoint;
        if (!(fields >> device >> mountPoint))
            continue;
        // Unescaping must follow the split into fields, or a blank in the folder name would cut
        // the path short.
        const std::string point = UnescapeMountField(mountPoint);
        if (point.rfind("/media/", 0) == 0 || point.rfind("/run/media/", 0) == 0)
            found.push_back(CString::FromUtf8(point));
    }
    return found;
}

void ListDrives(CStringArray& drives)
{
    std::vector<CString> folders{CString(u"/")};
    if (const char* home = getenv("HOME"); home != nullptr && home[0] == '/')
        folders.push_back(CString::FromUtf8(home));
    std::ifstream mounts("/proc/self/mounts");
    std::stringstream table;
    // If the table cannot be opened, the text stays empty and no media are added.
    table << mounts.rdbuf();
    for (const CString& media : RemovableMediaIn(table.str()))
        folders.push_back(media);

    std::vector<CString> listed;
    for (const CString& folder : folders) {
        const CString drive = WithSlash(folder);
        if (access(drive.ToUtf8().c_str(), F_OK) != 0)
            continue;
        // Compared with the slash already added, so a home folder of "/" is not listed beside the
        // root.
        if (std::find(listed.begin(), listed.end(), drive) != listed.end())
            continue;
        listed.push_back(drive);
        drives.Add(drive);
    }
}
