#include "client/shell/VeskUtility.h"

// The operations are spread over VeskUtility*.cpp by topic; this file holds
// the class's meta-object, whose name is the translation context of the
// shared texts.
