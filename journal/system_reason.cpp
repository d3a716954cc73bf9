#include "journal/system_reason.h"

#include <cerrno>
#include <cstring>

namespace meihua {

std::string SystemReason(int error) {
    switch (error) {
        case ENOSPC:
            return "磁盘已满";
        case EDQUOT:
            return "超出磁盘配额";
        case EACCES:
        case EPERM:
            return "没有写入权限";
        case EROFS:
            return "文件系统只读";
        case ENOENT:
            return "文件夹不存在";
        case ENOTDIR:
            return "路径中有一段不是文件夹";
        case EISDIR:
            return "这是一个文件夹";
        case ENAMETOOLONG:
            return "文件名太长";
        case EIO:
            return "读写文件出错";
        case EFBIG:
            return "文件过大";
        default:
            return std::strerror(error);
    }
}

}  // namespace meihua
