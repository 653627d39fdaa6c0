/*
 * Owns one graphic at a time, made as a TJPEGImage or TBitmap either by copying another graphic
 * through Assign or by loading a file chosen by its extension. Every replacement goes through
 * Replace, which routes the new graphic's change event to this picture's OnChange and then
 * notifies.
 */
#include "platform/graphics/Picture.h"

#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/JpegImage.h"

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Assign(TPersistent* Source) {
    if (Source == nullptr)
        SetGraphic(nullptr);
    else if (auto* picture = dynamic_cast<TPicture*>(Source))
        SetGraphic(picture->Graphic());
    else if (auto* graphic = dynamic_cast<TGraphic*>(Source))
        SetGraphic(graphic);
    else
        TPersistent::Assign(Source);
}

void TPicture::SetGraphic(TGraphic* Value) {
    // Assigning the held graphic to itself changes nothing and does not notify.
    if (Value == FGraphic.get())
        return;
    if (Value == nullptr) {
        Replace(nullptr);
        return;
    }
    std::unique_ptr<TGraphic> graphic;
    // TJPEGImage is tested before TBitmap, so a JPEG is copied as a JPEG and keeps its bytes and
    // settings.
    if (dynamic_cast<TJPEGImage*>(Value) != nullptr)
        graphic = std::make_unique<TJPEGImage>();
    else if (dynamic_cast<TBitmap*>(Value) != nullptr)
        graphic = std::make_unique<TBitmap>();
    else
        AssignError(Value);
    graphic->Assign(Value);
    Replace(std::move(graphic));
}

TBitmap* TPicture::Bitmap() {
    if (auto* bitmap = dynamic_cast<TBitmap*>(FGraphic.get()))
        return bitmap;
    // Whatever was held is dropped and replaced by an empty bitmap, with a notification.
    Replace(std::make_unique<TBitmap>());
    return static_cast<TBitmap*>(FGraphic.get());
}

void TPicture::LoadFromFile(const AnsiString& FileName) {
    AnsiString extension = ExtractFileExt(FileName);
    // ExtractFileExt keeps the dot, which substr(1) drops; only ASCII letters are lowered, so
    // "Photo.JPG" gives "jpg".
    AnsiString kind = extension.empty() ? extension : extension.substr(1);
    for (char& c : kind) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    std::unique_ptr<TGraphic> graphic;
    if (kind == "bmp")
        graphic = std::make_unique<TBitmap>();
    else if (kind == "jpg" || kind == "jpeg")
        graphic = std::make_unique<TJPEGImage>();
    else
        throw EInvalidGraphic(Format("未知の画像ファイル拡張子です (%s)", extension.c_str()));
    // Set before loading so that a JPEG can decode straight into the draw size during the load.
    graphic->SetOnDrawSize(FOnDrawSize);
    graphic->LoadFromFile(FileName);
    // Reached only if loading succeeded, so a failure leaves the held graphic in place.
    Replace(std::move(graphic));
}

void TPicture::Replace(std::unique_ptr<TGraphic> Value) {
    // The old graphic lives until the end of this call, after the notification has run.
    std::unique_ptr<TGraphic> previous = std::move(FGraphic);
    FGraphic = std::move(Value);
    if (FGraphic)
        FGraphic->SetOnChange([this](TObject*) { Changed(); });
    Changed();
}

void TPicture::Changed() {
    if (FOnChange)
        FOnChange(this);
}
