/*
 * Defines the two format switches, both off until start-up code sets them.
 */
#include "data_exchange/drivers/offered_formats.h"

namespace travan {

bool bXmlFormatOffered = false;
bool bAscFormatOffered = false;

}  // namespace travan
