// The platform's public header: anyone may include it.
#pragma once
