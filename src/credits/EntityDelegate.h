#pragma once
// What a gift list hears from the physical gift page it opened: the same as from the virtual gift
// page, a gift was exchanged (its count already lowered), so one delegate serves both pages.

#include "InteGoodsDelegate.h"

using EntityDelegate = InteGoodsDelegate;
