// The window toolkit: background layers composed from nine-slice images, the main
// window with its text labels and buttons, and a focus that moves along neighbour links.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "util/CDrawData.h"
#include "util/CPoint.h"

// Neighbour directions, numbered like the game keys LEFT, UP, RIGHT and DOWN, so a
// scene can pass a direction key as the direction.
inline constexpr int32_t DIRECTION_LEFT = 0;
inline constexpr int32_t DIRECTION_UP = 1;
inline constexpr int32_t DIRECTION_RIGHT = 2;
inline constexpr int32_t DIRECTION_DOWN = 3;

// One background layer: a source image cut into corners, edges and a centre by its
// four border sizes, composed to width x height (negative: the window's size).
class CWindowBgInfo {
public:
    CWindowBgInfo(int32_t image, int32_t width, int32_t height, int32_t left, int32_t top,
                  int32_t right, int32_t bottom, int32_t alpha, bool transFlag)
        : image(image),
          width(width),
          height(height),
          left(left),
          top(top),
          right(right),
          bottom(bottom),
          alpha(alpha),
          transFlag(transFlag) {}
    virtual ~CWindowBgInfo() = default;

    int32_t image;
    int32_t width;
    int32_t height;
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
    int32_t alpha;
    bool transFlag;
};
using WindowBgInfoPtr = std::shared_ptr<CWindowBgInfo>;

// Composes the layer into a new image of its size on the back screen (so never while a
// frame is being drawn) and wraps it in a one-frame sprite with the layer's alpha and
// colour key. The caller owns the composed image. A source image whose centre piece
// would be empty cannot be tiled: CError "window image too small for its borders: ...".
DrawDataPtr fComposeLayerImage(const CWindowBgInfo& layer);

// While on, windows are built without composing their layers: each layer's sprite shows
// the image -1, which draws nothing, and the back screen is left alone. For windows no
// one draws, as those of a re-simulation. Answers the setting before.
bool fSetWindowImagesSkipped(bool skipped);

// How a focused text label is highlighted. One style is shared by every label of a
// window; areaWidth is the text-area width of the window last built with it.
class CFocusBgInfo {
public:
    CFocusBgInfo() = default;
    CFocusBgInfo(bool drawFill, bool drawFrame, unsigned int fillColor, unsigned int frameColor,
                 int32_t fillAlpha, int32_t frameAlpha, int32_t inset)
        : drawFill(drawFill),
          drawFrame(drawFrame),
          fillColor(fillColor),
          frameColor(frameColor),
          fillAlpha(fillAlpha),
          frameAlpha(frameAlpha),
          inset(inset) {}
    virtual ~CFocusBgInfo() = default;

    virtual void fSetAreaWidth(std::shared_ptr<int32_t> cell) { areaWidth = std::move(cell); }

    bool drawFill = false;
    bool drawFrame = false;
    std::shared_ptr<int32_t> areaWidth;  // absent counts as 0
    unsigned int fillColor = 0;
    unsigned int frameColor = 0;
    int32_t fillAlpha = 0;
    int32_t frameAlpha = 0;
    int32_t inset = 0;
};
using FocusBgInfoPtr = std::shared_ptr<CFocusBgInfo>;

// A rectangle on the screen drawn from composed layers (or one sprite), holding widgets
// under text ids. It reads no input: its owner moves the focus and asks for its id.
// Broken preconditions (unknown ids, a direction outside 0..3, no focus to move) stop
// the run with an assertion naming this module and the line.
class CMainWindow {
public:
    class CWidget {
    public:
        explicit CWidget(CMainWindow& window) : window(window) {}
        virtual ~CWidget() = default;
        CWidget(const CWidget&) = delete;
        CWidget& operator=(const CWidget&) = delete;

        // position += velocity, alpha += alphaStep (clamped to 0..255 once it has a value).
        virtual void fUpdateMotion();
        virtual void fSetPosition(PointD point);
        virtual PointD fGetPosition() const;
        virtual void fSetVelocity(PointD point);
        virtual void fSetAlpha(double value);
        virtual void fSetVisible(bool on);
        virtual void fSetAlphaStep(double step);
        virtual void fUpdate() = 0;
        virtual void fDraw() = 0;
        virtual void fSetFocused(bool on);
        virtual void fSetNeighbour(int32_t direction, const std::string& id);
        virtual std::string fGetNeighbour(int32_t direction) const;

        // Read-only views for tests and tools.
        bool fIsFocused() const { return focused; }
        std::optional<double> fGetAlpha() const { return alpha; }
        bool fIsVisible() const { return visible; }

    protected:
        PointD position;  // relative to the window; none until set
        PointD velocity = fNewPoint(0.0, 0.0);
        std::optional<double> alpha;  // none until set up
        bool visible = true;
        double alphaStep = 0.0;
        bool focused = false;
        std::string neighbours[4];
        CMainWindow& window;  // the owner; a widget does not outlive its window's use
    };

    // Drawn from two sprites, one per focus state, with the sprites' own alpha.
    class CButton : public CWidget {
    public:
        using CWidget::CWidget;
        void fUpdate() override;
        void fDraw() override;
        virtual void fSetButtonAlpha(double value);
        virtual void fSetupButton(DrawDataPtr normal, DrawDataPtr focus, double alphaValue,
                                  bool flag);
        virtual void fSetUserFlag(bool flag);

    private:
        DrawDataPtr normalImage;
        DrawDataPtr focusImage;
        bool userFlag = false;
    };

    // One line of text in a font; while focused, a box of the focus style behind it.
    class CTextLabel : public CWidget {
    public:
        using CWidget::CWidget;
        void fUpdate() override;
        void fDraw() override;
        virtual void fSetupLabelColors(unsigned int textColor, unsigned int textFocusColor,
                                       int32_t textFont, const std::string& sub);
        virtual void fSetupLabel(unsigned int textColor, unsigned int textFocusColor,
                                 int32_t textFont, const std::string& sub, double alphaValue,
                                 FocusBgInfoPtr style);
        // Converts the text for the platform once, here (CError on invalid UTF-8).
        virtual void fSetText(const std::string& value);

        const std::string& fGetText() const { return text; }

    private:
        unsigned int color = 0;
        unsigned int focusColor = 0;
        FocusBgInfoPtr focusStyle;
        int32_t font = -1;
        std::string subText;
        std::string text;
        std::vector<char> platformText{'\0'};
    };

    using WidgetPtr = std::shared_ptr<CWidget>;

    // No layers, drawn from an image set later by fSetImage.
    CMainWindow();
    // One composed image per layer; the layers must have their sizes set.
    explicit CMainWindow(const std::vector<WindowBgInfoPtr>& backgrounds);
    // Releases the composed layer images (not the sources, the image or widget sprites).
    virtual ~CMainWindow();
    CMainWindow(const CMainWindow&) = delete;
    CMainWindow& operator=(const CMainWindow&) = delete;

    // Composes the layers; width and height come from the last layer, at least the minimums.
    virtual void fInit(const std::vector<WindowBgInfoPtr>& backgrounds, int32_t minWidth,
                       int32_t minHeight);
    // Moves the focus along the focused widget's link; an empty link does nothing.
    virtual void fMoveFocus(int32_t direction);
    virtual void fSetPosition(PointD point);
    virtual PointD fGetPosition() const;
    virtual int32_t fGetWidth() const;
    virtual int32_t fGetHeight() const;
    virtual void fSetAlphaStep(double step);
    virtual void fSetImage(DrawDataPtr sprite, int32_t alphaValue, bool trans);
    virtual void fSetName(const std::string& value);
    virtual std::string fGetName() const;
    virtual void fSetTag(int32_t value);
    virtual void fSetActive(bool on);
    // Layers (or the image), then the widgets in the order they were added.
    virtual void fDraw();
    virtual void fUpdate();
    virtual std::string fGetFocusId() const;
    // Adding under an existing id replaces the widget but lists the id again, so the
    // new widget is drawn once per listing.
    virtual void fAddButton(const std::string& id);
    virtual void fAddLabel(const std::string& id);
    virtual WidgetPtr fGetWidget(const std::string& id) const;  // null for an unknown id
    // Answers whether id was listed; the focus id stays as it is.
    virtual bool fRemoveWidget(const std::string& id);
    virtual void fSetWidgetPosition(const std::string& id, PointD point);
    virtual void fSetWidgetVelocity(const std::string& id, PointD point);
    virtual void fSetWidgetNeighbour(const std::string& id, int32_t direction,
                                     const std::string& neighbourId);
    // Sets the widget's flag; true also makes it the focus id, without unfocusing the
    // widget focused before. False and no change for an unknown id.
    virtual bool fSetWidgetFocus(const std::string& id, bool on);
    virtual void fSetupButton(const std::string& id, DrawDataPtr normalImage,
                              DrawDataPtr focusImage, int32_t alphaValue, bool userFlag);
    virtual void fSetupLabel(const std::string& id, unsigned int color, unsigned int focusColor,
                             int32_t font, const std::string& subText, double alphaValue,
                             FocusBgInfoPtr focusStyle);
    virtual void fSetLabelText(const std::string& id, const std::string& text);

    // Read-only views for tests and tools.
    const std::vector<DrawDataPtr>& fGetLayers() const { return layers; }
    const std::vector<std::string>& fGetWidgetOrder() const { return widgetOrder; }
    double fGetAlpha() const { return alpha; }

private:
    CWidget& fRequireWidget(const std::string& id, int line) const;
    template <class W>
    W& fRequireWidgetOf(const std::string& id, int line) const;
    void fStoreWidget(const std::string& id, WidgetPtr widget);

    bool useLayers = false;
    std::string name;
    PointD position = fNewPoint(0.0, 0.0);
    int32_t width = 0;
    int32_t height = 0;
    std::vector<DrawDataPtr> layers;
    DrawDataPtr image;
    double alpha = 255.0;
    bool transFlag = false;
    double alphaStep = 0.0;
    int32_t tag = 0;
    bool active = true;
    std::map<std::string, WidgetPtr> widgets;
    std::string focusId;
    std::vector<std::string> widgetOrder;
};
using MainWindowPtr = std::shared_ptr<CMainWindow>;

// A label at a position relative to the window: fAddLabel, fSetWidgetPosition,
// fSetupLabel (alpha truncated) and fSetLabelText, in this order.
void fPlaceLabel(CMainWindow& window, const std::string& id, PointD position, unsigned int color,
                 unsigned int focusColor, int32_t font, const std::string& subText,
                 const std::string& text, double alpha, FocusBgInfoPtr focusStyle);
// Sets the four neighbour links (left, up, right, down) of a widget.
void fLinkLabel(CMainWindow& window, const std::string& id, const std::string& left,
                const std::string& up, const std::string& right, const std::string& down);
