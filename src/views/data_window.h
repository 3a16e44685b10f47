// The data window: the state of the current run as a scrollable text table on
// black, painted from the model at every paint (it keeps no copy): a summary
// of the run, one row per arc, one row per root and the iteration log.
//
// Positions are pixels of the table's own (unscrolled) coordinates, text
// top-left corners, in the 8-pixel cells of the fixed font. A generalized
// network shifts every column right of the names by 128 pixels, for its two
// multiplier columns. A paint draws only the rows that cross the rectangle it
// is asked for, so its cost does not grow with the length of the log.
#pragma once

#include "model/model.h"
#include "platform/mdiframe.h"
#include "platform/services.h"

namespace kaldora {

// Row geometry of the table.
struct DataTableLayout {
    static constexpr int kShiftGeneralized = 128;  // room for multv and multw
    static constexpr int kFirstRowY = 90;          // y of row j is 90 + 16 j
    static constexpr int kRowHeight = 16;
    static int RowY(int j) { return kFirstRowY + kRowHeight * j; }
};

// Draws the table (everything that meets `update`, in table coordinates) for
// a client of xsize x ysize pixels. Returns the vertical scroll range in
// 20-pixel units that the whole table needs.
long PaintDataTable(platform::DC& dc, const Model& M, const QRect& update, int xsize, int ysize);

class TDataMDIChild : public platform::MDIChild {
public:
    static constexpr const char* kTitle = "Data after last iteration";
    static constexpr int kUnit = 20;  // scroller units, pixels

    TDataMDIChild(platform::MDIFrame* frame, Model& M, platform::UserServices& services,
                  const QString& aTitle = QString::fromLatin1(kTitle));
    ~TDataMDIChild() override;

    QString GetClassName() const override { return QStringLiteral("DataWindow"); }
    platform::ChildKind Kind() const override { return platform::ChildKind::DataView; }
    void Paint(platform::DC& dc, const platform::Rect& invalid, bool erase) override;
    void WMKeyDown(int vk) override;
    void WMLButtonDown(QPoint, int) override;
    void WMSize(QSize) override;

    QString WindowTitle;
    int xsize = 0, ysize = 0;  // client size, taken at every paint

private:
    Model& M;
    platform::UserServices& services_;
};

}  // namespace kaldora
