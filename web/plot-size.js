// The sizes, in CSS pixels, that the lab's module lays plots out for: the
// largest that the container's width holds, so that a phone gets plots
// it need not shrink, with text as large as on a desktop.
const sizes = [
  { width: "440", height: "340" },
  { width: "360", height: "300" },
  { width: "300", height: "260" },
];

export function plotSizeFor(container) {
  return sizes.find((size) => Number(size.width) <= container.clientWidth) || sizes[sizes.length - 1];
}
