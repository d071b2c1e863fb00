#include "console/data/Requests.h"
