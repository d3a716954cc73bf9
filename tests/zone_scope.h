#pragma once

// Tests that read the local clock in a zone of their own.

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace meihua::test {

/// The local clock runs in `zone` (a TZ text: "Asia/Shanghai", or POSIX "<+17>-17") while
/// the object lives.
class ZoneScope {
public:
    explicit ZoneScope(const std::string& zone) {
        if (const char* old = std::getenv("TZ")) {
            m_old = old;
        }
        setenv("TZ", zone.c_str(), 1);
        tzset();
    }
    ~ZoneScope() {
        if (m_old) {
            setenv("TZ", m_old->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    ZoneScope(const ZoneScope&) = delete;
    ZoneScope& operator=(const ZoneScope&) = delete;

private:
    std::optional<std::string> m_old;
};

}  // namespace meihua::test
