#include "console/data/Benefits.h"
