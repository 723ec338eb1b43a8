// A header that asks the cipher about a password.
#  include <crypto/Permissions.h>
