#pragma once

// Ids of the program's resources, shared by tavrel.rc and the code.
#define TAVREL_ICON 1
