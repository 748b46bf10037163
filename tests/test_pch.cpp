// Compiled only to make the precompiled header that the test programs share.
#include "googletest.h"
