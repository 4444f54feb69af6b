/*
 * Turns an error number and the system's own text into one Chinese phrase. WriteFailureText puts
 * the path in front of WriteFailureReason, which hands the failure's error and reason to
 * SystemReasonText. That function takes a fixed phrase from ReasonOf or falls back to the bare
 * number.
 */
#include "shared/write_failure.h"

#include <cerrno>

#include "platform/core/files.h"

namespace {

// The errors a shop meets when a file cannot be written: a full or
// read-only disk, a stick pulled out, a folder taken away, a name too long.
const char16_t* ReasonOf(int error)
{
    switch (error) {
    case EACCES:
    case EPERM: return u"没有权限";
    case EROFS: return u"只读文件系统";
    case ENOSPC: return u"磁盘空间不足";
    case EDQUOT: return u"超出磁盘配额";
    case EFBIG:
    case EOVERFLOW: return u"文件太大";
    case ENOENT: return u"文件夹不存在";
    case ENOTDIR: return u"路径中有一项不是文件夹";
    case EISDIR: return u"该名称是一个文件夹";
    case ENAMETOOLONG: return u"文件名太长";
    case EEXIST: return u"文件已存在";
    case ENOTEMPTY: return u"文件夹不是空的";
    case EBUSY: return u"设备忙";
    case ETXTBSY: return u"文件正在使用中";
    case EIO: return u"输入输出错误";
    case ENODEV:
    case ENXIO: return u"设备不存在";
    case ENOMEM: return u"内存不足";
    case EMFILE:
    case ENFILE: return u"打开的文件太多";
    case ELOOP: return u"符号链接层数太多";
    case EXDEV: return u"不能跨文件系统移动";
    case EINVAL: return u"文件名或参数无效";
    // On Linux EOPNOTSUPP has the same value, so a second label for it would not compile.
    case ENOTSUP: return u"文件系统不支持此操作";
    case EAGAIN: return u"资源暂时不可用";
    case EINTR: return u"操作被中断";
    case ESTALE: return u"网络文件已失效";
    case ETIMEDOUT: return u"连接超时";
    case ENOTCONN:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH: return u"网络不通";
    case ENOLCK: return u"没有可用的文件锁";
    case EUCLEAN: return u"文件系统需要修复";
    default: return nullptr;
    }
}

} // namespace

CString SystemReasonText(int error, const std::string& systemText)
{
    // A number in the table gives its phrase, another non-zero number is shown as it is (9999
    // gives 系统错误9999), and 0 gives 原因不明.
    CString text;
    if (const char16_t* reason = ReasonOf(error))
        text = reason;
    else if (error != 0)
        text.Format(u"系统错误%d", error);
    else
        text = u"原因不明";
    // Without a system text the brackets go too, so no empty pair is shown.
    if (!systemText.empty())
        text += u"（" + CString::FromUtf8(systemText) + u"）";
    return text;
}

CString WriteFailureReason(const WriteFailure& failure)
{
    return SystemReasonText(failure.error, failure.reason);
}

CString WriteFailureText(const WriteFailure& failure)
{
    return u"无法写入 " + failure.path + u"：" + WriteFailureReason(failure);
}
