/*
 * Writes one diagnostic line to syslog as a warning, passing it through "%s" so any percent signs
 * print as text.
 */
#include "platform/SystemLog.h"

#include <syslog.h>

namespace corvane {

void SystemLog(const std::string& line) { ::syslog(LOG_USER | LOG_WARNING, "%s", line.c_str()); }

}  // namespace corvane
