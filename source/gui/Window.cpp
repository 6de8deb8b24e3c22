/*
 * Composes window backgrounds from nine-slice images and runs the widgets on top of them. fInit
 * turns each layer description into one sprite through fComposeLayerImage; widgets are then added
 * under an id, given a position, set up and linked, after which fUpdate moves them and fDraw
 * paints them over the background. Widgets are held in a map by id and listed again in widgetOrder
 * for drawing, and the focus is held both as focusId and as a flag in the widget, so code that
 * changes one of a pair has to think of the other.
 */
#include "gui/Window.h"

#include <algorithm>
#include <mutex>

#include "platform/Platform.h"
#include "util/CImageManager.h"
#include "util/Define.h"
#include "util/Encoding.h"

namespace {

// Compositions borrow the back screen; this keeps two of them from overlapping.
std::mutex composeMutex;
// Serves only the window's destructor.
std::mutex destroyMutex;
// Windows built now are never drawn: their layers need no pictures.
bool imagesSkipped = false;

// Cuts towards zero: 12.9 becomes 12 and -0.5 becomes 0.
int32_t fTruncate(double v) { return static_cast<int32_t>(v); }

double fClampAlpha(double v) { return std::clamp(v, 0.0, 255.0); }

// "<name> (image <handle>)" when the image manager knows the handle, else "image <handle>".
std::string fDescribeImage(int32_t handle) {
    const std::string text = "image " + std::to_string(handle);
    const std::string name = CImageManager::fNameOf(handle);
    return name.empty() ? text : name + " (" + text + ")";
}

// Asserts with the line of the operation that asked.
#define WINDOW_REQUIRE(cond, text) \
    ((cond) ? static_cast<void>(0) : fAssertFail(__FILE__, line, (text)))

}  // namespace

// Takes the composition lock, so the setting cannot change halfway through a layer. The returned
// value lets a caller put the earlier setting back.
bool fSetWindowImagesSkipped(bool skipped) {
    std::lock_guard<std::mutex> lock(composeMutex);
    const bool before = imagesSkipped;
    imagesSkipped = skipped;
    return before;
}

namespace {

DrawDataPtr fLayerSprite(int composed, const CWindowBgInfo& layer) {
    auto sprite = std::make_shared<CDrawData>();
    sprite->fAddFrame(composed);
    sprite->fSetTransFlag(layer.transFlag);
    sprite->fSetAlpha(layer.alpha);
    return sprite;
}

}  // namespace

DrawDataPtr fComposeLayerImage(const CWindowBgInfo& layer) {
    std::lock_guard<std::mutex> lock(composeMutex);
    const int32_t W = layer.width;
    const int32_t H = layer.height;
    const int32_t L = layer.left;
    const int32_t T = layer.top;
    const int32_t R = layer.right;
    const int32_t B = layer.bottom;
    // A negative size stands for the window's size and must have been replaced by a real one
    // before the layer gets here.
    MORVANE_ASSERT(W >= 0 && H >= 0);

    int gw = 0;
    int gh = 0;
    GetGraphSize(layer.image, &gw, &gh);
    // What remains between the borders is the tile: a 48x48 image with borders of 16 has a 16x16
    // centre.
    const int32_t cw = gw - L - R;
    const int32_t ch = gh - T - B;
    // An empty centre piece would never advance the tiling.
    if (cw <= 0 || ch <= 0) {
        throw CError("window image too small for its borders: " + fDescribeImage(layer.image) +
                     " is " + std::to_string(gw) + "x" + std::to_string(gh) + ", borders " +
                     std::to_string(L) + "," + std::to_string(T) + "," + std::to_string(R) + "," +
                     std::to_string(B));
    }
    // Comes after the size check, so an image too small for its borders fails in the same way
    // whether or not pictures are made.
    if (imagesSkipped) return fLayerSprite(-1, layer);

    const int composed = MakeGraph(W, H, false);

    // The pieces are handles onto rectangles of the source. With the 48x48 image and borders of
    // 16, the bottom left corner starts at (0, 32) and the right edge at (32, 16).
    const int bottomLeft = DerivationGraph(0, gh - B, L, B, layer.image);
    const int bottomEdge = DerivationGraph(L, gh - B, cw, B, layer.image);
    const int bottomRight = DerivationGraph(gw - R, gh - B, R, B, layer.image);
    const int leftEdge = DerivationGraph(0, T, L, ch, layer.image);
    const int centre = DerivationGraph(L, T, cw, ch, layer.image);
    const int rightEdge = DerivationGraph(gw - R, T, R, ch, layer.image);
    const int topLeft = DerivationGraph(0, 0, L, T, layer.image);
    const int topEdge = DerivationGraph(L, 0, cw, T, layer.image);
    const int topRight = DerivationGraph(gw - R, 0, R, T, layer.image);

    // The back screen serves as the canvas and whatever it held is lost. The draw mode is changed
    // for the pieces and set to 1 after the copy, whatever it was before.
    SetDrawScreen(kScreenBack);
    ClearDrawScreen();
    SetDrawMode(0);

    // Tiles are whole pieces; the overhang of the last one is covered by the border
    // strips drawn later or lies outside the copied rectangle.
    for (int32_t x = L; x < W - R; x += cw) {
        // With W = 100, borders of 16 and a tile 16 wide, x runs 16, 32, 48, 64, 80. The last tile
        // covers 80 to 96 and so reaches 12 pixels into the right border, which starts at 84.
        for (int32_t y = T; y < H - B; y += ch) DrawGraph(x, y, centre, false);
    }
    for (int32_t x = L; x < W - R; x += cw) DrawGraph(x, 0, topEdge, false);
    for (int32_t y = T; y < H - B; y += ch) DrawGraph(0, y, leftEdge, false);
    for (int32_t y = T; y < H - B; y += ch) DrawGraph(W - R, y, rightEdge, false);
    for (int32_t x = L; x < W - R; x += cw) DrawGraph(x, H - B, bottomEdge, false);
    // The corners go last because the edges overhang too: in the same example the last top edge
    // tile runs on into the top right corner.
    DrawGraph(0, 0, topLeft, false);
    DrawGraph(W - R, 0, topRight, false);
    DrawGraph(0, H - B, bottomLeft, false);
    DrawGraph(W - R, H - B, bottomRight, false);

    // Must run while the back screen still holds the finished layer; only its top left W x H
    // pixels are kept.
    GetDrawScreenGraph(0, 0, W, H, composed, true);
    SetDrawMode(1);

    // The pieces were only needed for the copy.
    for (int piece : {bottomLeft, bottomEdge, bottomRight, leftEdge, centre, rightEdge, topLeft,
                      topEdge, topRight}) {
        // Only the nine derived handles go; layer.image is not among them and stays usable for
        // other layers.
        DeleteGraph(piece, false);
    }

    return fLayerSprite(composed, layer);
}

// --- CWidget -------------------------------------------------------------------

void CMainWindow::CWidget::fUpdateMotion() {
    MORVANE_ASSERT_MSG(position != nullptr, "widget updated before it has a position");
    // Velocity counts pixels per update, not per second: (0, 2) moves a widget 60 pixels down in
    // 30 updates.
    position = position->fAdd(*velocity);
    // Without a value the step has no effect, so a fade begins only once the alpha has been set.
    if (alpha) alpha = fClampAlpha(*alpha + alphaStep);
}

void CMainWindow::CWidget::fSetPosition(PointD point) { position = std::move(point); }

PointD CMainWindow::CWidget::fGetPosition() const { return position; }

void CMainWindow::CWidget::fSetVelocity(PointD point) {
    MORVANE_ASSERT(point != nullptr);
    velocity = std::move(point);
}

void CMainWindow::CWidget::fSetAlpha(double value) { alpha = value; }

void CMainWindow::CWidget::fSetVisible(bool on) { visible = on; }

void CMainWindow::CWidget::fSetAlphaStep(double step) { alphaStep = step; }

void CMainWindow::CWidget::fSetFocused(bool on) { focused = on; }

void CMainWindow::CWidget::fSetNeighbour(int32_t direction, const std::string& id) {
    MORVANE_CHECK_INDEX(direction, 4);
    // The id is not looked up here, so links may be set before the neighbour exists; fMoveFocus
    // looks it up when the link is followed. An empty id means no link.
    neighbours[direction] = id;
}

std::string CMainWindow::CWidget::fGetNeighbour(int32_t direction) const {
    MORVANE_CHECK_INDEX(direction, 4);
    return neighbours[direction];
}

// --- CButton -------------------------------------------------------------------

void CMainWindow::CButton::fUpdate() {
    fUpdateMotion();
    // Both animations advance whichever sprite is showing, so a change of focus does not restart
    // one.
    if (normalImage) normalImage->fUpdateAnimation();
    if (focusImage) focusImage->fUpdateAnimation();
}

void CMainWindow::CButton::fDraw() {
    if (!visible) return;
    MORVANE_ASSERT_MSG(position != nullptr, "button drawn before it has a position");
    const PointD p = window.fGetPosition()->fAdd(*position);
    const DrawDataPtr& sprite = focused ? focusImage : normalImage;
    MORVANE_ASSERT_MSG(sprite != nullptr, "button drawn before its set-up");
    sprite->fDraw(*p);
}

// fDraw uses the alpha inside the sprites, not the widget's own, so the value has to be passed on
// to both. Sprites not yet set are skipped.
void CMainWindow::CButton::fSetButtonAlpha(double value) {
    alpha = value;
    if (normalImage) normalImage->fSetAlpha(value);
    if (focusImage) focusImage->fSetAlpha(value);
}

void CMainWindow::CButton::fSetupButton(DrawDataPtr normal, DrawDataPtr focus, double alphaValue,
                                        bool flag) {
    normalImage = std::move(normal);
    focusImage = std::move(focus);
    alpha = alphaValue;
    userFlag = flag;
}

void CMainWindow::CButton::fSetUserFlag(bool flag) { userFlag = flag; }

// --- CTextLabel ----------------------------------------------------------------

void CMainWindow::CTextLabel::fUpdate() { fUpdateMotion(); }

void CMainWindow::CTextLabel::fDraw() {
    if (!visible) return;
    MORVANE_ASSERT_MSG(position != nullptr, "label drawn before it has a position");
    MORVANE_ASSERT_MSG(alpha.has_value(), "label drawn before its set-up");
    const PointD origin = window.fGetPosition();
    // The sum is truncated, not its parts: 10.6 + 5.6 gives 16, where truncating each first would
    // give 15.
    const int32_t x = fTruncate(origin->fGetX() + position->fGetX());
    const int32_t y = fTruncate(origin->fGetY() + position->fGetY());

    // The box reaches half a letter around the text area, down to 2.5 letters below y.
    static const CFocusBgInfo noStyle;
    // The empty style draws neither fill nor frame, so a focused label without a style differs
    // only in its text colour.
    const CFocusBgInfo& style = focusStyle ? *focusStyle : noStyle;
    // The width of one "a" is the unit of the box. With a = 8, x = 100, y = 50 and an area 120
    // wide, the box runs from (96, 46) to (224, 70).
    const int32_t a = GetDrawStringWidthToHandle("a", 1, font, 0);
    const int32_t h = a / 2;
    // Read afresh on each draw through the shared style, so a new area width shows at once in
    // every label using that style.
    const int32_t w = style.areaWidth ? *style.areaWidth : 0;
    const int32_t left = x - h;
    const int32_t top = y - h;
    const int32_t right = x + h + w;
    const int32_t bottom = y + 2 * a + h;
    const int32_t textAlpha = fTruncate(*alpha);

    if (!focused) {
        SetDrawBlendMode(1, textAlpha);
        DrawStringToHandle(x, y, platformText.data(), color, font, 0, 0);
    } else {
        // The inset moves all four sides inwards: 2 turns the box above into (98, 48) to (222,
        // 68). Fill, frame and text are drawn in this order, each at its own alpha, so that the
        // text ends up on top.
        const int32_t i = style.inset;
        SetDrawBlendMode(1, style.fillAlpha);
        if (style.drawFill) {
            DrawBox(left + i, top + i, right - i, bottom - i, style.fillColor, 1);
        }
        SetDrawBlendMode(1, style.frameAlpha);
        if (style.drawFrame) {
            DrawBox(left + i, top + i, right - i, bottom - i, style.frameColor, 0);
        }
        SetDrawBlendMode(1, textAlpha);
        DrawStringToHandle(x, y, platformText.data(), focusColor, font, 0, 0);
    }
    // The next drawing must start opaque: a window image at full alpha, for one, is drawn without
    // setting a blend mode itself.
    SetDrawBlendMode(0, 0);
}

void CMainWindow::CTextLabel::fSetupLabelColors(unsigned int textColor, unsigned int textFocusColor,
                                                int32_t textFont, const std::string& sub) {
    // Leaves alpha and focus style alone, so a label already set up can be recoloured without
    // disturbing a fade.
    color = textColor;
    focusColor = textFocusColor;
    font = textFont;
    subText = sub;
}

void CMainWindow::CTextLabel::fSetupLabel(unsigned int textColor, unsigned int textFocusColor,
                                          int32_t textFont, const std::string& sub,
                                          double alphaValue, FocusBgInfoPtr style) {
    fSetupLabelColors(textColor, textFocusColor, textFont, sub);
    // Gives the alpha its first value, which fDraw insists on.
    alpha = alphaValue;
    focusStyle = std::move(style);
}

void CMainWindow::CTextLabel::fSetText(const std::string& value) {
    // Converted before text is assigned: if the conversion throws, both members keep the old text
    // and still match.
    platformText = fToMultiByteZ(value);
    text = value;
}

// --- CMainWindow ---------------------------------------------------------------

CMainWindow::CMainWindow() = default;

CMainWindow::CMainWindow(const std::vector<WindowBgInfoPtr>& backgrounds) {
    // Inside a constructor this call reaches CMainWindow::fInit even when a derived class
    // overrides it. With minimums of 0 the last layer alone decides the size.
    fInit(backgrounds, 0, 0);
}

CMainWindow::~CMainWindow() {
    std::lock_guard<std::mutex> lock(destroyMutex);
    fDebugPrint(EDebugPrintType::TRACE, "CWindowBase deleted");
    // Only the composed images are ours; sources, the image and widget sprites are not.
    if (useLayers) {
        // A layer sprite obtained through fGetLayers may outlive the window, but its composed
        // picture does not.
        for (const DrawDataPtr& layer : layers) {
            for (const auto& frame : layer->fGetFrames()) DeleteGraph(frame->image, false);
        }
    }
}

void CMainWindow::fInit(const std::vector<WindowBgInfoPtr>& backgrounds, int32_t minWidth,
                        int32_t minHeight) {
    position = fNewPoint(0.0, 0.0);
    focusId = "";
    alphaStep = 0.0;
    active = true;
    // From here on fDraw shows the layers and ignores a sprite given to fSetImage.
    useLayers = true;
    width = 0;
    height = 0;
    for (const WindowBgInfoPtr& layer : backgrounds) {
        MORVANE_ASSERT(layer != nullptr);
        // Compared with the minimum, not with earlier layers: widths of 300 and then 200 with a
        // minimum of 250 end at 250. Without layers the size stays 0 and the minimums are not
        // used.
        width = std::max(minWidth, layer->width);
        height = std::max(minHeight, layer->height);
        layers.push_back(fComposeLayerImage(*layer));
    }
}

void CMainWindow::fMoveFocus(int32_t direction) {
    // fSetWidgetFocus must have named a focused widget first.
    MORVANE_ASSERT(focusId != "");
    // Both look-ups report this one line if they fail.
    const int line = __LINE__;
    CWidget& current = fRequireWidget(focusId, line);
    const std::string next = current.fGetNeighbour(direction);
    if (next.empty()) return;
    // The target is looked up before anything changes, so a link to an unknown id stops the run
    // with the focus still in place.
    CWidget& target = fRequireWidget(next, line);
    // Clearing comes before setting because a widget may link to itself, as in a ring of one
    // label; the other way round it would end up unfocused.
    current.fSetFocused(false);
    focusId = next;
    target.fSetFocused(true);
}

void CMainWindow::fSetPosition(PointD point) {
    MORVANE_ASSERT(point != nullptr);
    position = std::move(point);
}

PointD CMainWindow::fGetPosition() const { return position; }

int32_t CMainWindow::fGetWidth() const { return width; }

int32_t CMainWindow::fGetHeight() const { return height; }

void CMainWindow::fSetAlphaStep(double step) { alphaStep = step; }

void CMainWindow::fSetImage(DrawDataPtr sprite, int32_t alphaValue, bool trans) {
    image = std::move(sprite);
    alpha = static_cast<double>(alphaValue);
    transFlag = trans;
}

void CMainWindow::fSetName(const std::string& value) { name = value; }

std::string CMainWindow::fGetName() const { return name; }

void CMainWindow::fSetTag(int32_t value) { tag = value; }

void CMainWindow::fSetActive(bool on) { active = on; }

void CMainWindow::fDraw() {
    if (useLayers) {
        // Each layer carries its own alpha and colour key.
        for (const DrawDataPtr& layer : layers) layer->fDraw(*position);
    } else {
        MORVANE_ASSERT_MSG(image != nullptr, "window drawn before it has an image");
        // At full alpha the blend mode is left untouched, which relies on earlier drawing having
        // reset it.
        const bool blend = alpha < 255.0;
        if (blend) SetDrawBlendMode(1, fTruncate(alpha));
        DrawGraph(fTruncate(position->fGetX()), fTruncate(position->fGetY()),
                  image->fGetCurrentImage(), transFlag);
        if (blend) SetDrawBlendMode(0, 0);
    }
    // The list is used because the map would give the order of the ids. Later widgets cover
    // earlier ones.
    for (const std::string& id : widgetOrder) fRequireWidget(id, __LINE__).fDraw();
}

void CMainWindow::fUpdate() {
    // Walks the map and not the list, so a widget whose id is listed twice still moves only once
    // per update.
    for (auto& entry : widgets) entry.second->fUpdate();
    if (image) image->fUpdateAnimation();
    // This alpha counts only for a window drawn from an image; layers and widgets keep their own.
    // From 200 with a step of -5 it reaches 0 after 40 updates and stays there.
    alpha = fClampAlpha(alpha + alphaStep);
}

std::string CMainWindow::fGetFocusId() const { return focusId; }

void CMainWindow::fStoreWidget(const std::string& id, WidgetPtr widget) {
    widgets[id] = std::move(widget);
    widgetOrder.push_back(id);
}

void CMainWindow::fAddButton(const std::string& id) {
    fStoreWidget(id, std::make_shared<CButton>(*this));
}

void CMainWindow::fAddLabel(const std::string& id) {
    fStoreWidget(id, std::make_shared<CTextLabel>(*this));
}

// The caller shares ownership, so the widget survives fRemoveWidget, but it still refers to this
// window and must not be drawn once the window is gone.
CMainWindow::WidgetPtr CMainWindow::fGetWidget(const std::string& id) const {
    const auto it = widgets.find(id);
    return it == widgets.end() ? nullptr : it->second;
}

bool CMainWindow::fRemoveWidget(const std::string& id) {
    widgets.erase(id);
    // Drops every listing of the id, since fDraw stops the run on a listed id that has no widget.
    // If the removed widget had the focus, fSetWidgetFocus must name another before fMoveFocus is
    // called again.
    const auto from = std::remove(widgetOrder.begin(), widgetOrder.end(), id);
    const bool listed = from != widgetOrder.end();
    widgetOrder.erase(from, widgetOrder.end());
    return listed;
}

void CMainWindow::fSetWidgetPosition(const std::string& id, PointD point) {
    fRequireWidget(id, __LINE__).fSetPosition(std::move(point));
}

void CMainWindow::fSetWidgetVelocity(const std::string& id, PointD point) {
    fRequireWidget(id, __LINE__).fSetVelocity(std::move(point));
}

void CMainWindow::fSetWidgetNeighbour(const std::string& id, int32_t direction,
                                      const std::string& neighbourId) {
    fRequireWidget(id, __LINE__).fSetNeighbour(direction, neighbourId);
}

bool CMainWindow::fSetWidgetFocus(const std::string& id, bool on) {
    const auto it = widgets.find(id);
    if (it == widgets.end()) return false;
    // Switching the flag off leaves focusId as it is, so fMoveFocus still starts from this widget.
    // Before focusing another one directly, clear the old one, or both are drawn as focused.
    if (on) focusId = id;
    it->second->fSetFocused(on);
    return true;
}

void CMainWindow::fSetupButton(const std::string& id, DrawDataPtr normalImage,
                               DrawDataPtr focusImage, int32_t alphaValue, bool userFlag) {
    fRequireWidgetOf<CButton>(id, __LINE__)
        .fSetupButton(std::move(normalImage), std::move(focusImage),
                      static_cast<double>(alphaValue), userFlag);
}

void CMainWindow::fSetupLabel(const std::string& id, unsigned int color, unsigned int focusColor,
                              int32_t font, const std::string& subText, double alphaValue,
                              FocusBgInfoPtr focusStyle) {
    fRequireWidgetOf<CTextLabel>(id, __LINE__)
        .fSetupLabel(color, focusColor, font, subText, alphaValue, std::move(focusStyle));
}

void CMainWindow::fSetLabelText(const std::string& id, const std::string& text) {
    fRequireWidgetOf<CTextLabel>(id, __LINE__).fSetText(text);
}

// The line is the caller's, so a failure names the operation that asked and not this helper. The
// reference holds only while the widget stays in the map.
CMainWindow::CWidget& CMainWindow::fRequireWidget(const std::string& id, int line) const {
    const auto it = widgets.find(id);
    WINDOW_REQUIRE(it != widgets.end(), "no widget \"" + id + "\"");
    return *it->second;
}

template <class W>
W& CMainWindow::fRequireWidgetOf(const std::string& id, int line) const {
    // Casting a pointer yields null for the wrong kind instead of throwing, so the failure can be
    // reported with the id.
    W* widget = dynamic_cast<W*>(&fRequireWidget(id, line));
    WINDOW_REQUIRE(widget != nullptr, "widget \"" + id + "\" is of another kind");
    return *widget;
}

// --- Label helpers ---------------------------------------------------------------

void fPlaceLabel(CMainWindow& window, const std::string& id, PointD position, unsigned int color,
                 unsigned int focusColor, int32_t font, const std::string& subText,
                 const std::string& text, double alpha, FocusBgInfoPtr focusStyle) {
    // Adding comes first because each later call requires the id to exist.
    window.fAddLabel(id);
    window.fSetWidgetPosition(id, std::move(position));
    window.fSetupLabel(id, color, focusColor, font, subText,
                       static_cast<double>(static_cast<int32_t>(alpha)), std::move(focusStyle));
    // Invalid UTF-8 throws here, when the label is already in the window, placed and set up but
    // with empty text.
    window.fSetLabelText(id, text);
}

void fLinkLabel(CMainWindow& window, const std::string& id, const std::string& left,
                const std::string& up, const std::string& right, const std::string& down) {
    // The order must match the DIRECTION_ constants, 0 for left to 3 for down, as the index is
    // passed on as the direction. All four links are overwritten, and an empty string removes one.
    const std::string* links[] = {&left, &up, &right, &down};
    for (int32_t d = 0; d < 4; ++d) window.fSetWidgetNeighbour(id, d, *links[d]);
}
