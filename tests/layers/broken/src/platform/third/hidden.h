// Private to its own folder: nobody is declared.
#pragma once
