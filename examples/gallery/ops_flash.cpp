// The program copy on removable drives:
//   lumvar-gallery Form22Flash [MOUNTINFO DEVBLOCK BYLABEL [EXEFOLDER [SECONDS]]]
// Without arguments the real drives are checked against the gallery itself.
// MOUNTINFO, DEVBLOCK and BYLABEL point the drive letters at a made-up
// machine (a mount table, a /sys/dev/block-like folder, a by-label folder;
// platform/os/drives.h); EXEFOLDER stands in for the gallery's own folder, so
// "the running program" is EXEFOLDER/lumvar-gallery with its "internet.ini";
// SECONDS shortens the countdown. The drive copy is
// <drive root>lumvar-gallery/lumvar-gallery. Prints nothing.
#include "examples/gallery/gallery.h"

#include "lumvar/core/lumvar.h"
#include "lumvar/dialogs/form22flash.h"
#include "platform/os/drives.h"
#include "platform/os/exepath.h"

namespace {

using gallery::text;

const GalleryRegistrar flashOp("Form22Flash", "[MOUNTINFO DEVBLOCK BYLABEL [EXEFOLDER [SECONDS]]]", 0, 5,
                               [](const QStringList &args, QTextStream &) {
                                   if (args.size() == 1 || args.size() == 2)
                                       throw GalleryUsageError();
                                   if (args.size() >= 3) {
                                       platform::DriveSources s;
                                       s.MountInfo = text(args, 0);
                                       s.DevBlock = text(args, 1);
                                       s.ByLabel = text(args, 2);
                                       platform::setDriveSources(s);
                                   }
                                   if (args.size() >= 4)
                                       platform::setExecutableFolderOverride(text(args, 3));
                                   if (args.size() >= 5)
                                       flash::setCountdownSeconds(int(gallery::integer(args, 4, 1, 3600)));
                                   Lumvar->Form22Flash();
                                   return 0;
                               });

} // namespace
