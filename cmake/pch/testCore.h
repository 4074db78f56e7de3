// The precompiled headers of test programs without widgets.
#pragma once

#include "core.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>
