// A declared user of fake/, and one include of a private folder that names no user.
#include "platform/fake/private.h"
#include "platform/third/hidden.h"
