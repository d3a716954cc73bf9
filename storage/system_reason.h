#pragma once

// The reason a system call failed, as the messages of the journal, the kept texts and the
// exports give it.

#include "i18n/phrase.h"

namespace meihua {

/// A few Chinese words for `error` (an errno value): 磁盘已满, 没有写入权限, 文件夹不存在 …;
/// the C library's own text for an error without words of ours.
Phrase SystemReason(int error);

}  // namespace meihua
