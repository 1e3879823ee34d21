/*
 * Turns one value into an appended point, a rewritten last point or nothing, according to the
 * entry mode. The short overload looks the mode up and passes it on; the pending press and the
 * manual abscissa come from the installed tMarkedPoints.
 */
#include "tEntryModePlacer.h"

#include "Tsp_XYDataSeries.h"
#include "Tsp_XYPlot.h"
#include "tMarkedPoints.h"

bool tEntryModePlacer::Place(Tsp_XYDataSeries* line, double value, double timeX, int windowTag,
                             int subChannel) {
    return Place(tMarkedPoints::CurrentMode(), line, value, timeX, windowTag, subChannel);
}

bool tEntryModePlacer::Place(int mode, Tsp_XYDataSeries* line, double value, double timeX, int windowTag,
                             int subChannel) {
    switch (mode) {
        case kAgainstTime:
        case kOneAgainstOther:
        case kOneAgainstOtherByPress:
            line->AddXY(timeX, value);
            return true;
        case kByPress:
        case kVariableStep:
        case kEnteredAbscissa: {
            double x = 0;
            tMarkedPoints* site = tMarkedPoints::Instance();
            // Taking the press clears it, so it is asked for once per value. Without a site, x
            // stays 0 and nothing counts as pressed.
            const bool pressed = site && site->TakeSavePoint(&x, static_cast<uint8_t>(windowTag), subChannel);
            if (mode == kEnteredAbscissa) {
                if (!pressed) return false;
                // An empty line has no last point to replace, so its first value is appended even
                // without a press. After a press the earlier points stay fixed, and the values
                // that follow rewrite only the new one.
                line->AddXY(x, value);
            } else if (line->Count() == 0 || pressed) {
                line->AddXY(x, value);
            } else {
                // The newest point follows the live value until the user keeps it.
                line->ReplaceXY(line->Count() - 1, x, value);
            }
            return true;
        }
        default:
            return false;
    }
}
