#include "console/data/ReferenceLists.h"
