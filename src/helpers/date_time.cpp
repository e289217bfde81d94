#include "helpers/date_time.h"
