#pragma once

// Reaches up a layer: the check must name this line.
#include "mainwnd/High.h"
