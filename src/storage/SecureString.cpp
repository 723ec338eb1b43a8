/*
 * Zeroes n bytes one at a time through a volatile pointer; SecureString calls it before clearing
 * its text.
 */
#include "storage/SecureString.h"

namespace corvane {

void SecureWipe(void* data, std::size_t n) {
  volatile unsigned char* p = static_cast<volatile unsigned char*>(data);
  while (n--) *p++ = 0;
}

}  // namespace corvane
