#include "helpers/common_helper.h"
