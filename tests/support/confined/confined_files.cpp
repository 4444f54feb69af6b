/*
 * Makes writes fail for real, so that tests of failed saves need no mock. ReadOnlyFolder works
 * inside the process: it changes the folder's mode and lowers one capability of the calling thread
 * until it is destroyed. The fullfs functions work across two processes: RunThisTest starts the
 * same test binary again under unshare, with an environment variable naming the tmpfs folder, and
 * Inside, Folder and Fill rely on that variable in the child. The parent then judges the child by
 * its exit code and its captured output.
 */
#include "tests/support/confined/confined_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <linux/capability.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "tests/support/spawn_program.h"

std::string ToldReason(const char* words, int error)
{
    return std::string(words) + "（" + std::strerror(error) + "）";
}

namespace {

// The capability sets of the calling thread (the raw calls act on one
// thread, the library's on every thread of the process).
bool ThreadCaps(__user_cap_data_struct (&data)[2])
{
    // Version 3 of the interface spreads each 64-bit set over two 32-bit entries, hence the array
    // of two; pid 0 means the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &header, data) == 0;
}

bool SetThreadCaps(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &header, data) == 0;
}

constexpr const char* kFolderVariable = "ZORVA_FULL_FOLDER";
constexpr const char* kUnshare = "/usr/bin/unshare";
// The child's shell: mounts the tmpfs ($0) and becomes the test ("$@").
constexpr const char* kMountThenRun =
    "mount -t tmpfs -o size=256k zorva-full \"$0\" || exit 77; exec \"$@\"";
constexpr int kNoMount = 77;

// Returns the exit code, -1 when the program could not be started, or 128 plus the signal number
// when a signal ended it, so a child killed by SIGKILL (9) gives 137.
int RunAndWait(const std::vector<std::string>& args, const std::string& output)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The actions run in the order they were added: stdout is the file by now, so stderr joins it
    // there.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const pid_t pid = SpawnProgram(args, &actions);
    posix_spawn_file_actions_destroy(&actions);
    if (pid < 0)
        return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Unsets the variables for its life and puts them back after.
class VariablesUnset {
public:
    explicit VariablesUnset(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            // Only variables that were set are saved, so the destructor does not create ones that
            // were absent before.
            if (const char* value = std::getenv(name))
                m_saved.emplace_back(name, value);
            unsetenv(name);
        }
    }
    ~VariablesUnset()
    {
        for (const auto& [name, value] : m_saved)
            setenv(name.c_str(), value.c_str(), 1);
    }
    VariablesUnset(const VariablesUnset&) = delete;
    VariablesUnset& operator=(const VariablesUnset&) = delete;

private:
    std::vector<std::pair<std::string, std::string>> m_saved;
};

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

ReadOnlyFolder::ReadOnlyFolder(std::string folder) : m_folder(std::move(folder))
{
    chmod(m_folder.c_str(), 0555);
    __user_cap_data_struct caps[2] = {};
    if (!ThreadCaps(caps))
        return;
    m_effective[0] = caps[0].effective;
    m_effective[1] = caps[1].effective;
    // Only the effective set is lowered. The capability stays in the permitted set, which is what
    // lets the destructor raise it again without privileges from elsewhere.
    caps[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
    m_capsDropped = SetThreadCaps(caps);
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    __user_cap_data_struct caps[2] = {};
    // The sets are read afresh and only the effective words replaced, so the other sets go back as
    // they are now. When the constructor could not lower the capability, there is nothing to
    // restore.
    if (m_capsDropped && ThreadCaps(caps)) {
        caps[0].effective = m_effective[0];
        caps[1].effective = m_effective[1];
        SetThreadCaps(caps);
    }
    chmod(m_folder.c_str(), 0755);
}

namespace fullfs {

bool Inside()
{
    return std::getenv(kFolderVariable) != nullptr;
}

std::string Folder()
{
    const char* folder = std::getenv(kFolderVariable);
    return folder != nullptr ? folder : std::string();
}

// Call it after the test's old files are in place, since no room is left for them afterwards. The
// filler stays in the folder and keeps the space taken.
bool Fill()
{
    const std::string path = Folder() + "/filler";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    static const char block[4096] = {};
    int err = 0;
    for (;;) {
        const ssize_t n = write(fd, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes ends the loop with err 0, which makes Fill return false: only
        // ENOSPC counts as full.
        if (n <= 0) {
            err = n < 0 ? errno : 0;
            break;
        }
    }
    // The last partial block: byte by byte until not even one fits.
    while (err == ENOSPC && write(fd, block, 1) == 1) {
    }
    close(fd);
    return err == ENOSPC;
}

void RunThisTest()
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    ASSERT_NE(test, nullptr);
    const std::string home = std::getenv("ZORVA_HOME") != nullptr ? std::getenv("ZORVA_HOME") : "/tmp";
    const std::string probe = home + "/unshare-probe.txt";
    // A trial run with /bin/true tells a machine that forbids namespaces, where the test is
    // skipped, from a real failure of the child later on.
    if (access(kUnshare, X_OK) != 0 ||
        RunAndWait({kUnshare, "--user", "--map-root-user", "--mount", "/bin/true"}, probe) != 0)
        GTEST_SKIP() << "no user and mount namespace can be made here: " << ReadText(probe);
    char exe[PATH_MAX] = {};
    // readlink adds no terminating zero, so the length it returns is used to build the string
    // below.
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(length, 0);
    const std::string folder = home + "/full";
    std::filesystem::create_directories(folder);
    const std::string output = home + "/full-child.txt";
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    setenv(kFolderVariable, folder.c_str(), 1);
    // The child runs this one test: the variables of the shard this test
    // runs in would give it another share of the list, empty as often as not.
    const VariablesUnset unsharded({"GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_STATUS_FILE"});
    // After -c and the script, sh takes the next argument as $0 and the rest as "$@": the folder
    // is the mount point, and the test binary with its filter is what exec runs.
    const int code = RunAndWait({kUnshare, "--user", "--map-root-user", "--mount", "/bin/sh", "-c", kMountThenRun,
                                 folder, std::string(exe, static_cast<size_t>(length)), filter},
                                output);
    // Cleared again so that Inside is false for the tests that run later in this process.
    unsetenv(kFolderVariable);
    const std::string text = ReadText(output);
    if (code == kNoMount)
        GTEST_SKIP() << "no tmpfs can be mounted here: " << text;
    EXPECT_EQ(code, 0) << text;
    // An exit code of 0 is not enough: a filter that matches nothing, or a test that was skipped,
    // also ends with 0.
    EXPECT_NE(text.find("[  PASSED  ] 1 test."), std::string::npos) << "the child ran no test:\n" << text;
}

} // namespace fullfs
