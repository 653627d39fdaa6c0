// The floor of the start-up row: the same host showing one window of the board's size and
// settings, painted one colour, with nothing of the program behind it.

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/host/qt/QtHost.h"

namespace {

class TMinimalForm : public THostWindowEvents {
public:
    void HostPaint(const TRegion&) override {}
    void HostMouse(const THostMouseEvent&) override {}
    void HostKey(const THostKeyEvent&) override {}
    void HostDropFiles(const std::vector<AnsiString>&, TPoint) override {}
    void HostCloseRequest() override { THost::Current().Quit(); }
};

} // namespace

int main(int argc, char** argv) {
    TQtHost host(argc, argv);
    TBitmap surface;
    surface.SetPixelFormat(pf32bit);
    surface.SetSize(480, 320);
    surface.Canvas()->Brush()->SetColor(RGB(225, 255, 225));
    surface.Canvas()->FillRect(Rect(0, 0, 480, 320));
    TMinimalForm form;
    THostWindowParams params;
    params.Caption = "minimal";
    params.Left = 20;
    params.Top = 20;
    params.ClientWidth = 480;
    params.ClientHeight = 320;
    params.ToolWindow = true;
    params.StayOnTop = true;
    params.Resizable = false;
    std::unique_ptr<THostWindow> window = host.CreateWindow(&form, params);
    window->SetSurface(&surface);
    window->Show();
    host.Run();
    return 0;
}
