#include "helpers/validators.h"
