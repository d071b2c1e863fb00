#include "console/data/Responses.h"
