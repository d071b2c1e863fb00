#include "benchmarks/BenchCaseWindow.h"
