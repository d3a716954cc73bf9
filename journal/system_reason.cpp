#include "journal/system_reason.h"

#include <cerrno>
#include <cstring>

#include "i18n/catalogue.h"

namespace meihua {

std::string SystemReason(int error) {
    switch (error) {
        case ENOSPC:
            return Tr("磁盘已满");
        case EDQUOT:
            return Tr("超出磁盘配额");
        case EACCES:
        case EPERM:
            return Tr("没有写入权限");
        case EROFS:
            return Tr("文件系统只读");
        case ENOENT:
            return Tr("文件夹不存在");
        case ENOTDIR:
            return Tr("路径中有一段不是文件夹");
        case EISDIR:
            return Tr("这是一个文件夹");
        case ENAMETOOLONG:
            return Tr("文件名太长");
        case EIO:
            return Tr("读写文件出错");
        case EFBIG:
            return Tr("文件过大");
        default:
            return std::strerror(error);
    }
}

}  // namespace meihua
