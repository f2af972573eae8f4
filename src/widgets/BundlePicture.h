#pragma once
// The app's pictures are files of the resource bundle "PLEMO.bundle" in the app package, read by
// name ("goBack.png"); a missing file gives no picture, which views show as nothing. Each picture
// is read once per run and shared.

#include "kit/ui/Image.h"

#include <string>

kit::ui::ImagePtr bundlePicture(const std::string& name);
