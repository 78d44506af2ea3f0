// Beside low: includes nothing.
#pragma once
