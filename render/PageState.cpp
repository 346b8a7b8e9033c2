/*
 * Defines the single page state of the program, starting with default values.
 */
#include "render/PageState.h"

PageState g_PageState;
