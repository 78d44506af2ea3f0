// A file in a folder no part names.
#pragma once
