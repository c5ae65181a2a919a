/*
 * Defines the window property name; the included extern declaration gives the const external
 * linkage.
 */
#include "single_instance.h"

const std::string g_instancePropName = "MORVANE";
