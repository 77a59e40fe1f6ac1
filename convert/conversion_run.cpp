// "Start Converting".
#include "app/form1.h"

namespace vantrel {

void Form1::PushButton2_Click() {}

}  // namespace vantrel
