// The constant table of keyword categories shown by the picker.
#pragma once
