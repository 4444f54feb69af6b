#pragma once

// Places where a write fails as it fails on a user's machine, for the tests
// of failed saves: a folder without write permission, and a file system
// that is full.

#include <string>

// The reason a message gives for a failed write: the words, then the
// system's own text for error in brackets, "没有权限（Permission denied）".
std::string ToldReason(const char* words, int error);

// Takes the write permission of a folder away while it lives. Root writes
// anywhere through its capability to override file permissions; the
// calling thread gives that capability up meanwhile, so the folder refuses
// root too ("Permission denied"). Only this thread: the saves under test
// run on it.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::string folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    std::string m_folder;
    bool m_capsDropped = false;
    unsigned m_effective[2] = {};
};

// A full file system. The test runs again in a child process with user and
// mount namespaces of its own (unshare), where a small tmpfs is mounted on
// a folder; the test fills it after putting its old files there:
//
//     if (!fullfs::Inside()) {
//         fullfs::RunThisTest();
//         return;
//     }
//     ... old files into fullfs::Folder(), fullfs::Fill(), the save ...
//
// Nothing is mounted outside the child, and the mount goes with it.
namespace fullfs {

// True in the child.
bool Inside();
// The folder of the small file system (in the child).
std::string Folder();
// Writes a filler file until the file system has no block left; false when
// it never reported "No space left on device".
bool Fill();
// In the parent: runs the current test in the child and fails with the
// child's output when it fails. Skips the test where this machine cannot
// make the namespaces.
void RunThisTest();

} // namespace fullfs
