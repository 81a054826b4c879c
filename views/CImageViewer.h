#pragma once

#include "framework/CView.h"
#include "pictures/CPicture.h"
#include "pictures/Transformation.h"
#include "views/CommandSet.h"
#include "views/ICommandTarget.h"

#include <QImage>
#include <QWidget>

class CVelDoc;
class Image;
class PictureCanvas;

// One picture of a catalogue in an image window, first scaled to fill the window with its aspect
// ratio kept and centred the other way, then zoomed and panned as the user likes.
class CImageViewer : public QWidget, public CView, public ICommandTarget {
    Q_OBJECT
public:
    struct ImageRect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool operator==(const ImageRect&) const = default;
    };

    explicit CImageViewer(QWidget* parent = nullptr);
    ~CImageViewer() override;

    // The destination rectangle of an imageWidth x imageHeight picture in a client area: it
    // fills the client one way and is centred the other; ratios in double, every conversion
    // truncating toward zero. A picture without a size (undecodable) gets an empty rectangle.
    static ImageRect CalcImageRect(int imageWidth, int imageHeight, int clientWidth,
                                   int clientHeight);

    // Shows the picture, shrinks the frame around the fitted image and titles it.
    void SetPicture(CPicture* pPicture);
    CPicture* GetPicture() const { return m_pPicture; }
    CVelDoc* GetVelDoc() const;
    // Where the picture lies in the window now.
    const ImageRect& GetImageRect() const;
    // The fitted picture as drawn (empty when nothing is drawn or the picture is zoomed).
    const QImage& GetScaledImage() const;
    // The size of the decoded pixels the drawing comes from.
    QSize GetDecodedSize() const;
    PictureCanvas* GetCanvas() const { return m_pCanvas; }

    // Fit never enlarges a picture that fits at 100 %: one setting for every image window.
    static void SetNeverEnlarge(bool neverEnlarge);
    static bool GetNeverEnlarge();

    QSize sizeHint() const override;

    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, int hint, CObject* pHint) override;
    // Rotate, Flip and Delete of the picture shown, and Properties.
    CommandSet& GetCommands() override { return m_commands; }

    // Moves the picture to the Trash, after asking.
    void OnImageDelete();
    // Deletes the picture from the disk, after asking.
    void OnImageDeletePermanently();
    void OnEditProperties();
    // The context menu of the viewer, as shown on a right click.
    void FillContextMenu(class QMenu& menu);

protected:
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    Image* GetImage();
    // Hands the picture to the canvas, fitted; its pixels are decoded when first drawn.
    void ShowOnCanvas();
    void Transform(Transformation transformation);
    // The picture's file was turned: the window shows it anew.
    void ShowTurned();
    void CloseFrame();
    void UpdateToolTip();
    void AddCommands();
    // The picture is gone from this window (deleted): it shows nothing and closes.
    void DropPicture();

    CPicture* m_pPicture = nullptr;
    // This window's hold on its picture's decoded image.
    ImageLease m_image;
    PictureCanvas* m_pCanvas;
    mutable ImageRect m_imageRect;
    CommandSet m_commands;
};
