#pragma once
// The value list moved to src/platform/TValueListEditor.h; this name stays until every includer uses
// that one.
#include "TValueListEditor.h"
