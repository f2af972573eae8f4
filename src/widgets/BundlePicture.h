#pragma once
// The app's pictures are files of the resource bundle "PLEMO.bundle" in the app package, read by
// name ("goBack.png"); a missing file gives no picture, which views show as nothing. Each picture
// is read once per run and shared.

#include "kit/ui/Image.h"

#include <string>

kit::ui::ImagePtr bundlePicture(const std::string& name);
// The name `image` was read by as a picture of the bundle in this run; empty for any other picture
// (a downloaded or drawn one, or one made from a bundle picture, such as a stretchable copy).
std::string bundlePictureName(const kit::ui::Image& image);
