/*
 * Turns an errno value into a short Chinese phrase for failure messages, using the C library's own
 * text when it has no words for that value.
 */
#include "storage/system_reason.h"

#include <cerrno>
#include <cstring>

#include "i18n/catalogue.h"

namespace meihua {

Phrase SystemReason(int error) {
    switch (error) {
        case ENOSPC:
            return Phrased("磁盘已满");
        case EDQUOT:
            return Phrased("超出磁盘配额");
        // Both denial codes give the same phrase, so the user sees one reason for either.
        case EACCES:
        case EPERM:
            return Phrased("没有写入权限");
        case EROFS:
            return Phrased("文件系统只读");
        case ENOENT:
            return Phrased("文件夹不存在");
        case ENOTDIR:
            return Phrased("路径中有一段不是文件夹");
        case EISDIR:
            return Phrased("这是一个文件夹");
        case ENAMETOOLONG:
            return Phrased("文件名太长");
        case EIO:
            return Phrased("读写文件出错");
        case EFBIG:
            return Phrased("文件过大");
        default:
            // This text is passed on verbatim, not phrased through the catalogue.
            return Phrase::Verbatim(std::strerror(error));
    }
}

}  // namespace meihua
