#pragma once

#include "support/temp_dir.hpp"

// A fresh folder made the working folder for the life of the object; the
// store reads and writes "config.json" relative to it.
using TempWorkingFolder = testing_support::TempDir;

using testing_support::readFile;
using testing_support::writeFile;
