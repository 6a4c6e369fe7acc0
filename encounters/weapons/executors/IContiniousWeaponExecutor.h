#pragma once
#include "presentation/weapons/IContiniousWeaponExecutor.h"
