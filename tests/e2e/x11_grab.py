"""Screenshots of an X display taken in-process with XGetImage through ctypes: a few tens of
milliseconds for a full 1920x1080 screen, against several hundred for ImageMagick's import,
so that a test polling for a change can time it closely. The result reads like
e2e_session.Screenshot (width, height, pixels as RGB bytes, rgb(x, y)). Needs a 24- or
32-bit TrueColor screen, as the tests' Xvfb has."""

import ctypes
import ctypes.util

_Z_PIXMAP = 2
_ALL_PLANES = ctypes.c_ulong(-1).value


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_char)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


def _library():
    x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XDefaultScreen.argtypes = [ctypes.c_void_p]
    x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XGetImage.restype = ctypes.POINTER(_XImage)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                              ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XDestroyImage.argtypes = [ctypes.POINTER(_XImage)]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return x11


class Shot:
    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels

    def rgb(self, x, y):
        i = (y * self.width + x) * 3
        return self.pixels[i], self.pixels[i + 1], self.pixels[i + 2]


class Grabber:
    """One connection to the display, kept for as many grabs as the test takes."""

    def __init__(self, display_name):
        self.x11 = _library()
        self.display = self.x11.XOpenDisplay(display_name.encode())
        if not self.display:
            raise RuntimeError("cannot open display " + display_name)
        screen = self.x11.XDefaultScreen(self.display)
        self.root = self.x11.XDefaultRootWindow(self.display)
        self.width = self.x11.XDisplayWidth(self.display, screen)
        self.height = self.x11.XDisplayHeight(self.display, screen)

    def grab(self):
        image = self.x11.XGetImage(self.display, self.root, 0, 0, self.width, self.height,
                                   _ALL_PLANES, _Z_PIXMAP)
        if not image:
            raise RuntimeError("XGetImage failed")
        try:
            info = image.contents
            if info.bits_per_pixel != 32 or info.byte_order != 0:
                raise RuntimeError("not a little-endian 32-bit image: %d bits, order %d"
                                   % (info.bits_per_pixel, info.byte_order))
            stride = info.bytes_per_line
            raw = ctypes.string_at(info.data, stride * self.height)
        finally:
            self.x11.XDestroyImage(image)
        if stride != self.width * 4:
            raw = b"".join(raw[y * stride:y * stride + self.width * 4] for y in range(self.height))
        # Each pixel is blue, green, red, unused.
        pixels = bytearray(self.width * self.height * 3)
        pixels[0::3] = raw[2::4]
        pixels[1::3] = raw[1::4]
        pixels[2::3] = raw[0::4]
        return Shot(self.width, self.height, bytes(pixels))

    def close(self):
        if self.display:
            self.x11.XCloseDisplay(self.display)
            self.display = None
