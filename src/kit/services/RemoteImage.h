#pragma once
// Pictures fetched by address into image views and buttons, the one binding every view uses: the
// view keeps its current binding, so a view given a new address (a reused row) cancels the earlier
// load, and a completion that is not the view's current binding is ignored. Whatever order the
// replies come in, a view ends with the picture of the last address it was given. A picture is read
// at the size the view has once the code that gave it its address has laid it out. A view that
// grows past the bound its picture was last asked at (laid out larger once its picture arrived)
// asks for it again at its new size, once that size has held for a moment on the loop's clock, and
// shows the smaller picture until the sharper one lands; one that shrinks keeps what it has. Only a
// growth asks again: whatever a read brings back, a view that keeps its size reads no more.

#include "kit/net/ImageLoader.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace kit {

// Cancels the view's earlier load, shows `placeholder` (nothing when null) and loads `url` (an
// empty one loads nothing) through `loader` (the app's when null), read at the view's own pixel
// size (ImageView::decodeBound). A picture in memory that is large enough shows before this
// returns; any other is asked for on the loop's next turn, at the size the view has by then.
// `completion` hears once whether the picture landed (not again for a sharper one); a superseded or
// cancelled load hears nothing. The returned load may be kept to cancel it, sharper reads included.
std::shared_ptr<ImageLoad> loadImageInto(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
                                         ui::ImagePtr placeholder, std::function<void(bool loaded)> completion = {},
                                         std::shared_ptr<ImageLoader> loader = nullptr);

// The same for a button's picture in its normal state, read at the pixel size of the button's image
// area (Button::imageDecodeBound), which a larger picture is shrunk into; the button keeps the load
// on its image view.
std::shared_ptr<ImageLoad> loadImageInto(const std::shared_ptr<ui::Button>& button, const std::string& url,
                                         ui::ImagePtr placeholder, std::function<void(bool loaded)> completion = {},
                                         std::shared_ptr<ImageLoader> loader = nullptr);

// What reads a view's picture at the bound it is given and hands it to the completion: the loader's
// read of an address or of a file, or another source of pictures.
using PictureReader = std::function<std::shared_ptr<ImageLoad>(const DecodeBound& bound, ImageLoader::Completion)>;

// The same binding for the pictures `read` brings (none when it is empty), whatever they come
// out at: a view reads again only when it has grown past the bound of its last read, so a reader
// that brings less than its bound asks is not asked again for the same size. The first read waits
// for the loop's next turn through `loader` (the app's when null).
std::shared_ptr<ImageLoad> loadPictureInto(const std::shared_ptr<ui::ImageView>& view, PictureReader read,
                                           ui::ImagePtr placeholder = nullptr,
                                           std::function<void(bool loaded)> completion = nullptr,
                                           std::shared_ptr<ImageLoader> loader = nullptr);

// The same for a picture file of this machine (an album's photo), read by the app's loader; a view
// that grows reads the file again at its new size.
std::shared_ptr<ImageLoad> loadFileInto(const std::shared_ptr<ui::ImageView>& view, const std::filesystem::path& path,
                                        ui::ImagePtr placeholder = nullptr,
                                        std::function<void(bool loaded)> completion = nullptr);

} // namespace kit
