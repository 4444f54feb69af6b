/*
 * Checks the message text for failed writes, from the error number up to the whole sentence. A
 * WriteFailure holds the path, the system's text and the number; WriteFailureReason turns it into
 * the reason and WriteFailureText puts the path in front. WriteFailureOf builds the same structure
 * from an exception, so both routes have to end in the same words.
 */
#include "shared/write_failure.h"

#include "platform/core/exceptions.h"
#include "platform/core/files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

// The expected text is asked of the C library at run time, since its wording depends on the
// library and the locale.
CString System(int error)
{
    return CString::FromUtf8(std::strerror(error));
}

// The reasons a shop meets are said in Chinese; the system's own text
// follows in brackets, so a message still says what the system said.
TEST(WriteFailure, ReasonsAreChineseWithTheSystemsTextInBrackets)
{
    const struct {
        int error;
        const char16_t* words;
    } kCases[] = {
        {EROFS, u"只读文件系统"},       {EACCES, u"没有权限"},         {EPERM, u"没有权限"},
        {ENOSPC, u"磁盘空间不足"},      {ENOENT, u"文件夹不存在"},     {ENAMETOOLONG, u"文件名太长"},
        {EEXIST, u"文件已存在"},        {EBUSY, u"设备忙"},            {EIO, u"输入输出错误"},
        {EFBIG, u"文件太大"},           {EISDIR, u"该名称是一个文件夹"}, {EDQUOT, u"超出磁盘配额"},
        {ENOTDIR, u"路径中有一项不是文件夹"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.error);
        const WriteFailure failure{CString(u"/media/u/a.dcx"), std::strerror(c.error), c.error};
        const CString reason = CString(c.words) + u"（" + System(c.error) + u"）";
        EXPECT_EQ(WriteFailureReason(failure), reason);
        EXPECT_EQ(WriteFailureText(failure), u"无法写入 /media/u/a.dcx：" + reason);
    }
}

TEST(WriteFailure, AnErrorWithoutWordsOfItsOwnIsNamedByItsNumber)
{
    // EDOM is 33 on Linux, so the expected text there is "系统错误33" and then the system's text in
    // brackets.
    EXPECT_EQ(SystemReasonText(EDOM, std::strerror(EDOM)), u"系统错误" + CString::FromUtf8(std::to_string(EDOM)) +
                                                               u"（" + System(EDOM) + u"）");
    EXPECT_EQ(SystemReasonText(0, ""), CString(u"原因不明"));
    // Without a system text the brackets are left out too, not printed empty.
    EXPECT_EQ(SystemReasonText(ENOSPC, ""), CString(u"磁盘空间不足"));
}

// An exception thrown while writing carries its cause, with or without the
// system's number: both are told with the same words.
TEST(WriteFailure, ExceptionsAreToldByTheirCause)
{
    const struct {
        const char* name;
        CFileException file;
        const char16_t* words;
    } kCases[] = {
        {"the system's number", CFileException(CFileException::genericException, EROFS), u"只读文件系统"},
        {"a full disk without a number", CFileException(CFileException::diskFull), u"磁盘空间不足"},
        {"access denied without a number", CFileException(CFileException::accessDenied), u"没有权限"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Find giving 0 means the reason starts with the words; what follows them is left open, as
        // two of these exceptions are built without a number.
        EXPECT_EQ(WriteFailureReason(WriteFailureOf(CString(u"/tmp/a.wcx"), c.file)).Find(c.words), 0);
    }
    // A memory exception is built without a number here, yet it is told with the system's text for
    // ENOMEM.
    const CString memory = WriteFailureReason(WriteFailureOf(CString(u"/tmp/a.wcx"), CMemoryException()));
    EXPECT_EQ(memory, u"内存不足（" + System(ENOMEM) + u"）");
}

} // namespace
