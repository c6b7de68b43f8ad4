#include "app/AppOptions.hpp"
