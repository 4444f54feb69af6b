// File > Open of hostile DXF files within bounded memory: values of 2 GiB
// (sparse files made here, so they take no disk) and inserts nested to ask
// for 2^50 copies. Each open runs in a child process whose anonymous memory
// may grow by at most kAnonymousBudget (RLIMIT_DATA counts private writable
// mappings and the heap, not the file's read-only mapping); past it an
// allocation fails and the open with it.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "app/AppState.h"
#include "app/CZorvaDoc.h"
#include "app/DxfImport.h"
#include "doc_fixture.h"
#include "geometry/CText.h"
#include "platform/core/files.h"

namespace {

constexpr std::uint64_t kAnonymousBudget = 256ull << 20;
constexpr std::uint64_t kHuge = 2ull << 30;

// A size of /proc/self/status: "VmData" (heap and private writable
// mappings), "VmHWM" (peak resident size).
std::uint64_t StatusBytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0)
            return std::strtoull(line.c_str() + field.size() + 1, nullptr, 10) * 1024;
    }
    return 0;
}

// Starts VmHWM afresh from the present resident size.
bool ResetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.close();
    return !clear.fail();
}

// What body returns ("" for success), run in a child held to the budget; a
// child that dies says how.
std::string InBoundedChild(const std::function<std::string()>& body)
{
    int out[2];
    if (pipe(out) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        const rlimit limit{StatusBytes("VmData") + kAnonymousBudget, StatusBytes("VmData") + kAnonymousBudget};
        std::string report = setrlimit(RLIMIT_DATA, &limit) == 0 ? body() : "no limit";
        (void)!write(out[1], report.data(), report.size());
        _exit(0);
    }
    close(out[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status))
        return "the child died of signal " + std::to_string(WTERMSIG(status)) + "; " + report;
    return report;
}

// head, then a hole of hole bytes (zeros that take no disk), then tail.
std::string WriteSparse(const std::string& path, const std::string& head, std::uint64_t hole, const std::string& tail)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    bool ok = fd >= 0 && write(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size()) &&
              lseek(fd, static_cast<off_t>(hole), SEEK_CUR) >= 0 &&
              write(fd, tail.data(), tail.size()) == static_cast<ssize_t>(tail.size());
    ok = fd >= 0 && close(fd) == 0 && ok;
    return ok ? path : std::string();
}

const std::string kSectionStart = "0\nSECTION\n2\nENTITIES\n";
const std::string kSectionEnd = "0\nENDSEC\n0\nEOF\n";
const std::string kLine = "0\nLINE\n10\n0\n20\n0\n11\n1\n21\n0\n";

class DxfImportMemoryTest : public DocTest {
public:     // the rows' checks take the fixture
    // File > Open over a drawing of one unit, which it returns.
    CUnit* Open(const std::string& path)
    {
        CUnit* old = Add();
        ui.WillChoose(u"hostile.dxf", CString::FromUtf8(path), 1);
        doc->OnFileOpen();
        return old;
    }
    static std::string Check(bool ok, const std::string& what) { return ok ? std::string() : what + "; "; }
    std::string Opened(int units) const
    {
        const bool reported = ui.Lines().find("打开文件--hostile.dxf    尺寸：") != std::string::npos;
        return Check(doc->m_unitList.GetSize() == units, std::to_string(units) + " units expected, " +
                                                             std::to_string(doc->m_unitList.GetSize()) + " read") +
               Check(reported, "no report of the open: " + ui.Lines());
    }
    CUnit* Unit(int i) const { return i < doc->m_unitList.GetSize() ? doc->m_unitList[i] : nullptr; }
    std::string folder = std::getenv("ZORVA_HOME");
};

TEST_F(DxfImportMemoryTest, HugeValuesCostOneLineBuffer)
{
    std::string chinese;
    for (int i = 0; i < 200; ++i)
        chinese += "\xE4\xB8\xAD";
    const std::string blocks = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n10\n0\n20\n0\n" + kLine + "0\nENDBLK\n0\nENDSEC\n";
    // Each value runs from the end of head through the hole to its line end.
    const struct {
        const char* name;
        std::string head, tail;
        std::function<std::string(DxfImportMemoryTest&)> check;
    } kCases[] = {
        {"TEXT whose code-1 value is 2 GiB: its first 170 characters",
         kSectionStart + "0\nTEXT\n10\n0\n20\n0\n1\n" + chinese, "\n" + kLine + kSectionEnd,
         [](DxfImportMemoryTest& t) {
             CUnit* text = t.Unit(0);
             return t.Opened(2) + Check(text != nullptr && text->GetType() == 12 &&
                                            text->geometry.text.text == CString(std::u16string(170, u'中')),
                                        "the text is not its first 170 characters");
         }},
        {"LINE whose layer name is 2 GiB: no such layer",
         kSectionStart + "0\nLINE\n10\n0\n20\n0\n11\n1\n21\n0\n8\nLAYER", "\n" + kLine + kSectionEnd,
         [](DxfImportMemoryTest& t) {
             return t.Opened(2) + Check(t.Unit(0) != nullptr && t.Unit(0)->colour == g_CurrentColor,
                                        "not the current colour");
         }},
        {"INSERT whose block name is 2 GiB: no such block",
         blocks + kSectionStart + "0\nINSERT\n10\n0\n20\n0\n2\nB", "\n0\nINSERT\n2\nB\n10\n0\n20\n0\n" + kSectionEnd,
         [](DxfImportMemoryTest& t) {
             return t.Opened(1) + Check(t.Unit(0) != nullptr && t.Unit(0)->role == kRoleBlockMember,
                                        "B is not inserted");
         }},
        {"a number of 2 GiB", kSectionStart + "0\nLINE\n20\n0\n11\n1\n21\n0\n10\n0", "\n" + kLine + kSectionEnd,
         [](DxfImportMemoryTest& t) { return t.Opened(2); }},
        {"a 999 comment of 2 GiB", "999\n", "\n" + kSectionStart + kLine + kSectionEnd,
         [](DxfImportMemoryTest& t) { return t.Opened(1); }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteSparse(folder + "/hostile.dxf", c.head, kHuge, c.tail);
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(InBoundedChild([&] {
                      Open(path);
                      return c.check(*this);
                  }),
                  "");
        unlink(path.c_str());
    }
}

// Files of a few kilobytes whose inserts ask for more than the two million
// copies a file may make. Refused before any copy, the open costs what
// reading a few kilobytes costs; copies made first until the budget ran out
// would be refused too, so the peak tells.
constexpr std::uint64_t kRefusalPeak = 32ull << 20;

std::string BlockOf(const std::string& name, const std::string& body)
{
    return "0\nBLOCK\n2\n" + name + "\n10\n0\n20\n0\n" + body + "0\nENDBLK\n";
}

std::string InsertOf(const std::string& name, int columns = 1, int rows = 1)
{
    return "0\nINSERT\n2\n" + name + "\n10\n0\n20\n0\n70\n" + std::to_string(columns) + "\n71\n" +
           std::to_string(rows) + "\n44\n1\n45\n1\n";
}

std::string Repeated(const std::string& text, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

TEST_F(DxfImportMemoryTest, InsertsPastTheCopyLimitRefusedBeforeAnyCopy)
{
    const std::string line = "0\nLINE\n10\n0\n20\n0\n11\n1\n21\n1\n";
    std::string doubling = BlockOf("B0", line);
    for (int k = 1; k <= 50; ++k)
        doubling += BlockOf("B" + std::to_string(k), Repeated(InsertOf("B" + std::to_string(k - 1)), 2));
    const struct {
        const char* name;
        std::string blocks, entities;
        const char16_t* why;
    } kCases[] = {
        {"fifty blocks, each inserting the one before twice: 2^50 copies", doubling, InsertOf("B50"),
         u"*图块嵌套超过32层，文件未打开"},
        // Each insert alone is within the limit; before, the first 200
        // made their two million copies (a gigabyte) before the last was
        // refused.
        {"201 inserts of a 100 x 100 array of a one-line block: 2,010,000 copies",
         BlockOf("LINE1", line) + BlockOf("ARRAY", InsertOf("LINE1", 100, 100)), Repeated(InsertOf("ARRAY"), 201),
         u"*图块插入后超过2000000个图形，文件未打开"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string text = "0\nSECTION\n2\nBLOCKS\n" + c.blocks + "0\nENDSEC\n" + kSectionStart + c.entities +
                                 kSectionEnd;
        const std::string path = WriteSparse(folder + "/hostile.dxf", text, 0, "");
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(InBoundedChild([&] {
                      const bool peakReset = ResetPeak();
                      const std::uint64_t before = StatusBytes("VmHWM");
                      CUnit* old = Open(path);
                      const std::uint64_t peak = StatusBytes("VmHWM") - before;
                      return Check(peakReset && peak < kRefusalPeak,
                                   "the resident size grew by " + std::to_string(peak >> 20) + " MB") +
                             Check(ui.Printed(u"#文件错误!") && ui.Printed(c.why),
                                   "not refused: " + ui.Lines()) +
                             Check(doc->m_unitList.GetSize() == 1 && Unit(0) == old, "the drawing was not kept");
                  }),
                  "");
    }
}

// The units' memory is counted as the file is read, the copies of inserts
// before they are made; past the limit (a small one here, half the machine's
// memory in use) the file is refused and the drawing kept.
TEST_F(DxfImportMemoryTest, FilesPastTheMemoryLimitRefused)
{
    constexpr int kUnitsAllowed = 1000;
    g_DxfMemoryLimit = kUnitsAllowed * kDxfUnitBytes;
    // Splines of 20 control points, and of 20 fit points in a zigzag.
    std::string spline = "0\nSPLINE\n71\n3\n", fitted = spline;
    for (int i = 0; i < 20; ++i) {
        spline += "10\n" + std::to_string(i) + "\n20\n0\n";
        fitted += "11\n" + std::to_string(i) + "\n21\n" + std::to_string(i % 2) + "\n";
    }
    const std::string blocks = "0\nSECTION\n2\nBLOCKS\n" + BlockOf("LINE1", kLine) + BlockOf("SPLINE20", spline) +
                               BlockOf("FITTED20", fitted) + "0\nENDSEC\n";
    const std::string scaled = "0\nINSERT\n2\nFITTED20\n10\n0\n20\n0\n41\n1000\n42\n1000\n";
    const struct {
        const char* name;
        std::string text;
        int units;          // read; 0: refused
    } kCases[] = {
        {"lines up to the limit", kSectionStart + Repeated(kLine, kUnitsAllowed) + kSectionEnd, kUnitsAllowed},
        {"one line more", kSectionStart + Repeated(kLine, kUnitsAllowed + 1) + kSectionEnd, 0},
        {"a block of one line and 1000 copies of it: one unit past", blocks + kSectionStart + InsertOf("LINE1", 1000) + kSectionEnd, 0},
        {"an insert of 100 x 100 copies", blocks + kSectionStart + InsertOf("LINE1", 100, 100) + kSectionEnd, 0},
        // 400 lines would be within the limit; the nodes of the copies,
        // held twice, take them past it.
        {"400 copies of a spline of 20 nodes", blocks + kSectionStart + InsertOf("SPLINE20", 400) + kSectionEnd, 0},
        // A copy samples its curve at its size, here every millimetre of
        // 19 m: over 400 KB each, found as the copies are made.
        {"a spline scaled by 1000, twice", blocks + kSectionStart + scaled + scaled + kSectionEnd, 0},
        {"a spline scaled by 1000, once", blocks + kSectionStart + scaled + kSectionEnd, 1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ui.m_lines.clear();
        const std::string path = WriteSparse(folder + "/hostile.dxf", c.text, 0, "");
        ASSERT_FALSE(path.empty());
        const int before = doc->m_unitList.GetSize();
        CUnit* old = Open(path);
        if (c.units > 0) {
            EXPECT_EQ(Opened(c.units), "");
            continue;
        }
        EXPECT_TRUE(ui.Printed(u"#文件过大，内存不足")) << ui.Lines();
        ASSERT_EQ(doc->m_unitList.GetSize(), before + 1);
        EXPECT_EQ(Unit(before), old) << "the drawing was not kept";
    }
}

} // namespace
