// The class library's helper classes that applications may use beside its main interface.
#pragma once

#include <afx.h>

#include <mfc/MirrorFile.h>
