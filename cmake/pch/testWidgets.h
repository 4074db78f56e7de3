// The precompiled headers of test programs with widgets.
#pragma once

#include "widgets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>
